#include "RefundResult.h"

#include "NestedRecords.h"

RefundResult::RefundResult(QObject* parent) : QObject(parent) {}

void RefundResult::setRefundInfo(const QVariantMap& value) {
    m_refundInfo.set(this, value);
}

void RefundResult::bindRefundInfo(const QJsonValue& value) {
    m_refundInfo.bind(this, value);
}

void RefundResult::setUserInfo(const QVariantMap& value) {
    m_userInfo.set(this, value);
}

void RefundResult::bindUserInfo(const QJsonValue& value) {
    m_userInfo.bind(this, value);
}

void RefundResult::setMemberInfo(const QVariantMap& value) {
    m_memberInfo.set(this, value);
}

void RefundResult::bindMemberInfo(const QJsonValue& value) {
    m_memberInfo.bind(this, value);
}

void RefundResult::setUseCardList(const QVariantList& value) {
    m_useCardList.set(this, value);
}

void RefundResult::bindUseCardList(const QJsonValue& value) {
    m_useCardList.bind(this, value);
}

void RefundResult::setGiftCardList(const QVariantList& value) {
    m_giftCardList.set(this, value);
}

void RefundResult::bindGiftCardList(const QJsonValue& value) {
    m_giftCardList.bind(this, value);
}

void RefundResult::setUseTimesCardList(const QVariantList& value) {
    m_useTimesCardList.set(this, value);
}

void RefundResult::bindUseTimesCardList(const QJsonValue& value) {
    m_useTimesCardList.bind(this, value);
}
