#include "RefundData.h"

#include "NestedRecords.h"

RefundData::RefundData(QObject* parent) : QObject(parent) {}

void RefundData::setUserInfo(const QVariantMap& value) {
    m_userInfo = value;
    NestedRecords::rebuildChild(this, m_userInfoObject, m_userInfo);
}
