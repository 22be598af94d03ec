#pragma once

#include "NestedRecords.h"
#include "ServiceId.h"
#include "SettleDetailData.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// The statistics of the current shift. The member is spelled userid here.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class SettleResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId statRecordId READ statRecordId WRITE setStatRecordId)
    Q_PROPERTY(ServiceId merchantId READ merchantId WRITE setMerchantId)
    Q_PROPERTY(ServiceId shopId READ shopId WRITE setShopId)
    Q_PROPERTY(ServiceId userid READ userid WRITE setUserid)
    Q_PROPERTY(int isCurrent READ isCurrent WRITE setIsCurrent)
    Q_PROPERTY(QString startTime READ startTime WRITE setStartTime)
    Q_PROPERTY(QString endTime READ endTime WRITE setEndTime)
    Q_PROPERTY(QVariantMap data READ data WRITE setData)

public:
    explicit SettleResult(QObject* parent = nullptr);

    qint64 statRecordId() const { return m_statRecordId; }
    void setStatRecordId(qint64 value) { m_statRecordId = value; }
    qint64 merchantId() const { return m_merchantId; }
    void setMerchantId(qint64 value) { m_merchantId = value; }
    qint64 shopId() const { return m_shopId; }
    void setShopId(qint64 value) { m_shopId = value; }
    qint64 userid() const { return m_userid; }
    void setUserid(qint64 value) { m_userid = value; }
    int isCurrent() const { return m_isCurrent; }
    void setIsCurrent(int value) { m_isCurrent = value; }
    QString startTime() const { return m_startTime; }
    void setStartTime(const QString& value) { m_startTime = value; }
    QString endTime() const { return m_endTime; }
    void setEndTime(const QString& value) { m_endTime = value; }
    QVariantMap data() const { return m_data.map(); }
    void setData(const QVariantMap& value);
    Q_INVOKABLE void bindData(const QJsonValue& value);
    QPointer<SettleDetailData> dataObject() const { return m_data.object(); }

private:
    qint64 m_statRecordId = 0;
    qint64 m_merchantId = 0;
    qint64 m_shopId = 0;
    qint64 m_userid = 0;
    int m_isCurrent = 0;
    QString m_startTime;
    QString m_endTime;
    NestedRecords::ChildRecord<SettleDetailData> m_data;
};
