#include "PayCardResult.h"

PayCardResult::PayCardResult(QObject* parent) : QObject(parent) {}

void PayCardResult::setCardData(const QVariantMap& value) {
    m_cardData.set(this, value);
}

void PayCardResult::bindCardData(const QJsonValue& value) {
    m_cardData.bind(this, value);
}

void PayCardResult::setMemberInfo(const QVariantMap& value) {
    m_memberInfo.set(this, value);
}

void PayCardResult::bindMemberInfo(const QJsonValue& value) {
    m_memberInfo.bind(this, value);
}

void PayCardResult::setDiscountParams(const QVariantMap& value) {
    m_discountParams.set(this, value);
}

void PayCardResult::bindDiscountParams(const QJsonValue& value) {
    m_discountParams.bind(this, value);
}
