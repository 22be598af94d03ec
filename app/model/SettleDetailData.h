#pragma once

#include "NestedRecords.h"
#include "ServiceId.h"
#include "SumInfo.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The statistics of a shift handover or a settlement. recordList is kept as the service
// sends it.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class SettleDetailData : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId statRecordId READ statRecordId WRITE setStatRecordId)
    Q_PROPERTY(ServiceId codeId READ codeId WRITE setCodeId)
    Q_PROPERTY(QString acountTypeText READ acountTypeText WRITE setAcountTypeText)
    Q_PROPERTY(QString startTime READ startTime WRITE setStartTime)
    Q_PROPERTY(QString endTime READ endTime WRITE setEndTime)
    Q_PROPERTY(double gasAmount READ gasAmount WRITE setGasAmount)
    Q_PROPERTY(double allOrderAmount READ allOrderAmount WRITE setAllOrderAmount)
    Q_PROPERTY(double refundAmount READ refundAmount WRITE setRefundAmount)
    Q_PROPERTY(double discountAmount READ discountAmount WRITE setDiscountAmount)
    Q_PROPERTY(double officialAmount READ officialAmount WRITE setOfficialAmount)
    Q_PROPERTY(double gasCount READ gasCount WRITE setGasCount)
    Q_PROPERTY(double receivableAmount READ receivableAmount WRITE setReceivableAmount)
    Q_PROPERTY(double refundTimeAmount READ refundTimeAmount WRITE setRefundTimeAmount)
    Q_PROPERTY(QVariantMap sumInfo READ sumInfo WRITE setSumInfo)
    Q_PROPERTY(QVariantList recordList READ recordList WRITE setRecordList)

public:
    explicit SettleDetailData(QObject* parent = nullptr);

    qint64 statRecordId() const { return m_statRecordId; }
    void setStatRecordId(qint64 value) { m_statRecordId = value; }
    qint64 codeId() const { return m_codeId; }
    void setCodeId(qint64 value) { m_codeId = value; }
    QString acountTypeText() const { return m_acountTypeText; }
    void setAcountTypeText(const QString& value) { m_acountTypeText = value; }
    QString startTime() const { return m_startTime; }
    void setStartTime(const QString& value) { m_startTime = value; }
    QString endTime() const { return m_endTime; }
    void setEndTime(const QString& value) { m_endTime = value; }
    double gasAmount() const { return m_gasAmount; }
    void setGasAmount(double value) { m_gasAmount = value; }
    double allOrderAmount() const { return m_allOrderAmount; }
    void setAllOrderAmount(double value) { m_allOrderAmount = value; }
    double refundAmount() const { return m_refundAmount; }
    void setRefundAmount(double value) { m_refundAmount = value; }
    double discountAmount() const { return m_discountAmount; }
    void setDiscountAmount(double value) { m_discountAmount = value; }
    double officialAmount() const { return m_officialAmount; }
    void setOfficialAmount(double value) { m_officialAmount = value; }
    double gasCount() const { return m_gasCount; }
    void setGasCount(double value) { m_gasCount = value; }
    double receivableAmount() const { return m_receivableAmount; }
    void setReceivableAmount(double value) { m_receivableAmount = value; }
    double refundTimeAmount() const { return m_refundTimeAmount; }
    void setRefundTimeAmount(double value) { m_refundTimeAmount = value; }
    QVariantMap sumInfo() const { return m_sumInfo.map(); }
    void setSumInfo(const QVariantMap& value);
    Q_INVOKABLE void bindSumInfo(const QJsonValue& value);
    QPointer<SumInfo> sumInfoObject() const { return m_sumInfo.object(); }
    QVariantList recordList() const { return m_recordList; }
    void setRecordList(const QVariantList& value) { m_recordList = value; }

private:
    qint64 m_statRecordId = 0;
    qint64 m_codeId = 0;
    QString m_acountTypeText;
    QString m_startTime;
    QString m_endTime;
    double m_gasAmount = 0.0;
    double m_allOrderAmount = 0.0;
    double m_refundAmount = 0.0;
    double m_discountAmount = 0.0;
    double m_officialAmount = 0.0;
    double m_gasCount = 0.0;
    double m_receivableAmount = 0.0;
    double m_refundTimeAmount = 0.0;
    NestedRecords::ChildRecord<SumInfo> m_sumInfo;
    QVariantList m_recordList;
};
