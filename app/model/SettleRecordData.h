#pragma once

#include "NestedRecords.h"
#include "ServiceId.h"
#include "StatInfo.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// One handover (statistics) record of the history.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class SettleRecordData : public QObject {
    Q_OBJECT
    Q_PROPERTY(int printCount READ printCount WRITE setPrintCount)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(ServiceId statRecordId READ statRecordId WRITE setStatRecordId)
    Q_PROPERTY(ServiceId merchantId READ merchantId WRITE setMerchantId)
    Q_PROPERTY(ServiceId shopId READ shopId WRITE setShopId)
    Q_PROPERTY(ServiceId userId READ userId WRITE setUserId)
    Q_PROPERTY(ServiceId codeId READ codeId WRITE setCodeId)
    Q_PROPERTY(QString startTime READ startTime WRITE setStartTime)
    Q_PROPERTY(QString endTime READ endTime WRITE setEndTime)
    Q_PROPERTY(QString createTime READ createTime WRITE setCreateTime)
    Q_PROPERTY(QString realname READ realname WRITE setRealname)
    Q_PROPERTY(QString username READ username WRITE setUsername)
    Q_PROPERTY(QString number READ number WRITE setNumber)
    Q_PROPERTY(QString cellphone READ cellphone WRITE setCellphone)
    Q_PROPERTY(QVariantMap statInfo READ statInfo WRITE setStatInfo)

public:
    explicit SettleRecordData(QObject* parent = nullptr);

    int printCount() const { return m_printCount; }
    void setPrintCount(int value) { m_printCount = value; }
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    qint64 statRecordId() const { return m_statRecordId; }
    void setStatRecordId(qint64 value) { m_statRecordId = value; }
    qint64 merchantId() const { return m_merchantId; }
    void setMerchantId(qint64 value) { m_merchantId = value; }
    qint64 shopId() const { return m_shopId; }
    void setShopId(qint64 value) { m_shopId = value; }
    qint64 userId() const { return m_userId; }
    void setUserId(qint64 value) { m_userId = value; }
    qint64 codeId() const { return m_codeId; }
    void setCodeId(qint64 value) { m_codeId = value; }
    QString startTime() const { return m_startTime; }
    void setStartTime(const QString& value) { m_startTime = value; }
    QString endTime() const { return m_endTime; }
    void setEndTime(const QString& value) { m_endTime = value; }
    QString createTime() const { return m_createTime; }
    void setCreateTime(const QString& value) { m_createTime = value; }
    QString realname() const { return m_realname; }
    void setRealname(const QString& value) { m_realname = value; }
    QString username() const { return m_username; }
    void setUsername(const QString& value) { m_username = value; }
    QString number() const { return m_number; }
    void setNumber(const QString& value) { m_number = value; }
    QString cellphone() const { return m_cellphone; }
    void setCellphone(const QString& value) { m_cellphone = value; }
    QVariantMap statInfo() const { return m_statInfo.map(); }
    void setStatInfo(const QVariantMap& value);
    Q_INVOKABLE void bindStatInfo(const QJsonValue& value);
    QPointer<StatInfo> statInfoObject() const { return m_statInfo.object(); }

private:
    int m_printCount = 0;
    int m_type = 0;
    qint64 m_statRecordId = 0;
    qint64 m_merchantId = 0;
    qint64 m_shopId = 0;
    qint64 m_userId = 0;
    qint64 m_codeId = 0;
    QString m_startTime;
    QString m_endTime;
    QString m_createTime;
    QString m_realname;
    QString m_username;
    QString m_number;
    QString m_cellphone;
    NestedRecords::ChildRecord<StatInfo> m_statInfo;
};
