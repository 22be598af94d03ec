#pragma once

#include "MeasuredCardUseStatus.h"
#include "MemberData.h"
#include "RefundData.h"
#include "UserInfo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The reply of a refund.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
class RefundResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(long tradeRefundId READ tradeRefundId WRITE setTradeRefundId)
    Q_PROPERTY(QVariantMap refundInfo READ refundInfo WRITE setRefundInfo)
    Q_PROPERTY(QVariantMap userInfo READ userInfo WRITE setUserInfo)
    Q_PROPERTY(QVariantMap memberInfo READ memberInfo WRITE setMemberInfo)
    Q_PROPERTY(QVariantList useCardList READ useCardList WRITE setUseCardList)
    Q_PROPERTY(QVariantList giftCardList READ giftCardList WRITE setGiftCardList)
    Q_PROPERTY(QVariantList useTimesCardList READ useTimesCardList WRITE setUseTimesCardList)

public:
    explicit RefundResult(QObject* parent = nullptr);

    long tradeRefundId() const { return m_tradeRefundId; }
    void setTradeRefundId(long value) { m_tradeRefundId = value; }
    QVariantMap refundInfo() const { return m_refundInfo; }
    void setRefundInfo(const QVariantMap& value);
    QPointer<RefundData> refundInfoObject() const { return m_refundInfoObject; }
    QVariantMap userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariantMap& value);
    QPointer<UserInfo> userInfoObject() const { return m_userInfoObject; }
    QVariantMap memberInfo() const { return m_memberInfo; }
    void setMemberInfo(const QVariantMap& value);
    QPointer<MemberData> memberInfoObject() const { return m_memberInfoObject; }
    QVariantList useCardList() const { return m_useCardList; }
    void setUseCardList(const QVariantList& value);
    QList<QPointer<MeasuredCardUseStatus>> useCardListObjects() const { return m_useCardListObjects; }
    QVariantList giftCardList() const { return m_giftCardList; }
    void setGiftCardList(const QVariantList& value);
    QList<QPointer<MeasuredCardUseStatus>> giftCardListObjects() const { return m_giftCardListObjects; }
    QVariantList useTimesCardList() const { return m_useTimesCardList; }
    void setUseTimesCardList(const QVariantList& value);
    QList<QPointer<MeasuredCardUseStatus>> useTimesCardListObjects() const {
        return m_useTimesCardListObjects;
    }

private:
    long m_tradeRefundId = 0;
    QPointer<RefundData> m_refundInfoObject;
    QVariantMap m_refundInfo;
    QPointer<UserInfo> m_userInfoObject;
    QVariantMap m_userInfo;
    QPointer<MemberData> m_memberInfoObject;
    QVariantMap m_memberInfo;
    QList<QPointer<MeasuredCardUseStatus>> m_useCardListObjects;
    QVariantList m_useCardList;
    QList<QPointer<MeasuredCardUseStatus>> m_giftCardListObjects;
    QVariantList m_giftCardList;
    QList<QPointer<MeasuredCardUseStatus>> m_useTimesCardListObjects;
    QVariantList m_useTimesCardList;
};
