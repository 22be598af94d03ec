#pragma once

#include "NestedRecords.h"
#include "ServiceId.h"
#include "UserInfo.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// One refund of a trade.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class RefundData : public QObject {
    Q_OBJECT
    Q_PROPERTY(int refundStatus READ refundStatus WRITE setRefundStatus)
    Q_PROPERTY(int printCount READ printCount WRITE setPrintCount)
    Q_PROPERTY(int posType READ posType WRITE setPosType)
    Q_PROPERTY(ServiceId refundId READ refundId WRITE setRefundId)
    Q_PROPERTY(ServiceId merchantId READ merchantId WRITE setMerchantId)
    Q_PROPERTY(ServiceId shopId READ shopId WRITE setShopId)
    Q_PROPERTY(ServiceId userId READ userId WRITE setUserId)
    Q_PROPERTY(ServiceId memberId READ memberId WRITE setMemberId)
    Q_PROPERTY(ServiceId wordRecordId READ wordRecordId WRITE setWordRecordId)
    Q_PROPERTY(ServiceId tradeId READ tradeId WRITE setTradeId)
    Q_PROPERTY(double refundAmount READ refundAmount WRITE setRefundAmount)
    Q_PROPERTY(QString module READ module WRITE setModule)
    Q_PROPERTY(QString fromType READ fromType WRITE setFromType)
    Q_PROPERTY(QString refundMessage READ refundMessage WRITE setRefundMessage)
    Q_PROPERTY(QString refundTime READ refundTime WRITE setRefundTime)
    Q_PROPERTY(QString remark READ remark WRITE setRemark)
    Q_PROPERTY(QString createTime READ createTime WRITE setCreateTime)
    Q_PROPERTY(QString fromTypeText READ fromTypeText WRITE setFromTypeText)
    Q_PROPERTY(QString moduleText READ moduleText WRITE setModuleText)
    Q_PROPERTY(QString refundStatusText READ refundStatusText WRITE setRefundStatusText)
    Q_PROPERTY(QString posTypeText READ posTypeText WRITE setPosTypeText)
    Q_PROPERTY(QString retryTime READ retryTime WRITE setRetryTime)
    Q_PROPERTY(QVariantMap userInfo READ userInfo WRITE setUserInfo)

public:
    explicit RefundData(QObject* parent = nullptr);

    int refundStatus() const { return m_refundStatus; }
    void setRefundStatus(int value) { m_refundStatus = value; }
    int printCount() const { return m_printCount; }
    void setPrintCount(int value) { m_printCount = value; }
    int posType() const { return m_posType; }
    void setPosType(int value) { m_posType = value; }
    qint64 refundId() const { return m_refundId; }
    void setRefundId(qint64 value) { m_refundId = value; }
    qint64 merchantId() const { return m_merchantId; }
    void setMerchantId(qint64 value) { m_merchantId = value; }
    qint64 shopId() const { return m_shopId; }
    void setShopId(qint64 value) { m_shopId = value; }
    qint64 userId() const { return m_userId; }
    void setUserId(qint64 value) { m_userId = value; }
    qint64 memberId() const { return m_memberId; }
    void setMemberId(qint64 value) { m_memberId = value; }
    qint64 wordRecordId() const { return m_wordRecordId; }
    void setWordRecordId(qint64 value) { m_wordRecordId = value; }
    qint64 tradeId() const { return m_tradeId; }
    void setTradeId(qint64 value) { m_tradeId = value; }
    double refundAmount() const { return m_refundAmount; }
    void setRefundAmount(double value) { m_refundAmount = value; }
    QString module() const { return m_module; }
    void setModule(const QString& value) { m_module = value; }
    QString fromType() const { return m_fromType; }
    void setFromType(const QString& value) { m_fromType = value; }
    QString refundMessage() const { return m_refundMessage; }
    void setRefundMessage(const QString& value) { m_refundMessage = value; }
    QString refundTime() const { return m_refundTime; }
    void setRefundTime(const QString& value) { m_refundTime = value; }
    QString remark() const { return m_remark; }
    void setRemark(const QString& value) { m_remark = value; }
    QString createTime() const { return m_createTime; }
    void setCreateTime(const QString& value) { m_createTime = value; }
    QString fromTypeText() const { return m_fromTypeText; }
    void setFromTypeText(const QString& value) { m_fromTypeText = value; }
    QString moduleText() const { return m_moduleText; }
    void setModuleText(const QString& value) { m_moduleText = value; }
    QString refundStatusText() const { return m_refundStatusText; }
    void setRefundStatusText(const QString& value) { m_refundStatusText = value; }
    QString posTypeText() const { return m_posTypeText; }
    void setPosTypeText(const QString& value) { m_posTypeText = value; }
    QString retryTime() const { return m_retryTime; }
    void setRetryTime(const QString& value) { m_retryTime = value; }
    QVariantMap userInfo() const { return m_userInfo.map(); }
    void setUserInfo(const QVariantMap& value);
    Q_INVOKABLE void bindUserInfo(const QJsonValue& value);
    QPointer<UserInfo> userInfoObject() const { return m_userInfo.object(); }

private:
    int m_refundStatus = 0;
    int m_printCount = 0;
    int m_posType = 0;
    qint64 m_refundId = 0;
    qint64 m_merchantId = 0;
    qint64 m_shopId = 0;
    qint64 m_userId = 0;
    qint64 m_memberId = 0;
    qint64 m_wordRecordId = 0;
    qint64 m_tradeId = 0;
    double m_refundAmount = 0.0;
    QString m_module;
    QString m_fromType;
    QString m_refundMessage;
    QString m_refundTime;
    QString m_remark;
    QString m_createTime;
    QString m_fromTypeText;
    QString m_moduleText;
    QString m_refundStatusText;
    QString m_posTypeText;
    QString m_retryTime;
    NestedRecords::ChildRecord<UserInfo> m_userInfo;
};
