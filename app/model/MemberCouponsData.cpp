#include "MemberCouponsData.h"

#include "NestedRecords.h"

MemberCouponsData::MemberCouponsData(QObject* parent) : QObject(parent) {}

void MemberCouponsData::setLimitUseTimeFormat(const QVariantList& value) {
    m_limitUseTimeFormat.set(this, value);
}

void MemberCouponsData::bindLimitUseTimeFormat(const QJsonValue& value) {
    m_limitUseTimeFormat.bind(this, value);
}

void MemberCouponsData::setLimitShopList(const QVariantList& value) {
    m_limitShopList.set(this, value);
}

void MemberCouponsData::bindLimitShopList(const QJsonValue& value) {
    m_limitShopList.bind(this, value);
}
