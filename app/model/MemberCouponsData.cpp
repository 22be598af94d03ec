#include "MemberCouponsData.h"

#include "NestedRecords.h"

MemberCouponsData::MemberCouponsData(QObject* parent) : QObject(parent) {}

void MemberCouponsData::setLimitUseTimeFormat(const QVariantList& value) {
    m_limitUseTimeFormat = value;
    NestedRecords::rebuildChildren(this, m_limitUseTimeFormatObjects, m_limitUseTimeFormat);
}

void MemberCouponsData::setLimitShopList(const QVariantList& value) {
    m_limitShopList = value;
    NestedRecords::rebuildChildren(this, m_limitShopListObjects, m_limitShopList);
}
