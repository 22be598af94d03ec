#pragma once

#include "MeasuredCardUseStatus.h"
#include "MemberData.h"
#include "NestedRecords.h"
#include "RefundData.h"
#include "ServiceId.h"
#include "UserInfo.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The reply of a refund.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class RefundResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId tradeRefundId READ tradeRefundId WRITE setTradeRefundId)
    Q_PROPERTY(QVariantMap refundInfo READ refundInfo WRITE setRefundInfo)
    Q_PROPERTY(QVariantMap userInfo READ userInfo WRITE setUserInfo)
    Q_PROPERTY(QVariantMap memberInfo READ memberInfo WRITE setMemberInfo)
    Q_PROPERTY(QVariantList useCardList READ useCardList WRITE setUseCardList)
    Q_PROPERTY(QVariantList giftCardList READ giftCardList WRITE setGiftCardList)
    Q_PROPERTY(QVariantList useTimesCardList READ useTimesCardList WRITE setUseTimesCardList)

public:
    explicit RefundResult(QObject* parent = nullptr);

    qint64 tradeRefundId() const { return m_tradeRefundId; }
    void setTradeRefundId(qint64 value) { m_tradeRefundId = value; }
    QVariantMap refundInfo() const { return m_refundInfo.map(); }
    void setRefundInfo(const QVariantMap& value);
    Q_INVOKABLE void bindRefundInfo(const QJsonValue& value);
    QPointer<RefundData> refundInfoObject() const { return m_refundInfo.object(); }
    QVariantMap userInfo() const { return m_userInfo.map(); }
    void setUserInfo(const QVariantMap& value);
    Q_INVOKABLE void bindUserInfo(const QJsonValue& value);
    QPointer<UserInfo> userInfoObject() const { return m_userInfo.object(); }
    QVariantMap memberInfo() const { return m_memberInfo.map(); }
    void setMemberInfo(const QVariantMap& value);
    Q_INVOKABLE void bindMemberInfo(const QJsonValue& value);
    QPointer<MemberData> memberInfoObject() const { return m_memberInfo.object(); }
    QVariantList useCardList() const { return m_useCardList.list(); }
    void setUseCardList(const QVariantList& value);
    Q_INVOKABLE void bindUseCardList(const QJsonValue& value);
    QList<QPointer<MeasuredCardUseStatus>> useCardListObjects() const { return m_useCardList.objects(); }
    QVariantList giftCardList() const { return m_giftCardList.list(); }
    void setGiftCardList(const QVariantList& value);
    Q_INVOKABLE void bindGiftCardList(const QJsonValue& value);
    QList<QPointer<MeasuredCardUseStatus>> giftCardListObjects() const { return m_giftCardList.objects(); }
    QVariantList useTimesCardList() const { return m_useTimesCardList.list(); }
    void setUseTimesCardList(const QVariantList& value);
    Q_INVOKABLE void bindUseTimesCardList(const QJsonValue& value);
    QList<QPointer<MeasuredCardUseStatus>> useTimesCardListObjects() const {
        return m_useTimesCardList.objects();
    }

private:
    qint64 m_tradeRefundId = 0;
    NestedRecords::ChildRecord<RefundData> m_refundInfo;
    NestedRecords::ChildRecord<UserInfo> m_userInfo;
    NestedRecords::ChildRecord<MemberData> m_memberInfo;
    NestedRecords::ChildList<MeasuredCardUseStatus> m_useCardList;
    NestedRecords::ChildList<MeasuredCardUseStatus> m_giftCardList;
    NestedRecords::ChildList<MeasuredCardUseStatus> m_useTimesCardList;
};
