#include "RefundResult.h"

#include "NestedRecords.h"

RefundResult::RefundResult(QObject* parent) : QObject(parent) {}

void RefundResult::setRefundInfo(const QVariantMap& value) {
    m_refundInfo = value;
    NestedRecords::rebuildChild(this, m_refundInfoObject, m_refundInfo);
}

void RefundResult::setUserInfo(const QVariantMap& value) {
    m_userInfo = value;
    NestedRecords::rebuildChild(this, m_userInfoObject, m_userInfo);
}

void RefundResult::setMemberInfo(const QVariantMap& value) {
    m_memberInfo = value;
    NestedRecords::rebuildChild(this, m_memberInfoObject, m_memberInfo);
}

void RefundResult::setUseCardList(const QVariantList& value) {
    m_useCardList = value;
    NestedRecords::rebuildChildren(this, m_useCardListObjects, m_useCardList);
}

void RefundResult::setGiftCardList(const QVariantList& value) {
    m_giftCardList = value;
    NestedRecords::rebuildChildren(this, m_giftCardListObjects, m_giftCardList);
}

void RefundResult::setUseTimesCardList(const QVariantList& value) {
    m_useTimesCardList = value;
    NestedRecords::rebuildChildren(this, m_useTimesCardListObjects, m_useTimesCardList);
}
