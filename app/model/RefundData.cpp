#include "RefundData.h"

#include "NestedRecords.h"

RefundData::RefundData(QObject* parent) : QObject(parent) {}

void RefundData::setUserInfo(const QVariantMap& value) {
    m_userInfo.set(this, value);
}

void RefundData::bindUserInfo(const QJsonValue& value) {
    m_userInfo.bind(this, value);
}
