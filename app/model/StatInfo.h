#pragma once

#include "NestedRecords.h"
#include "SettleDetailData.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// The statistics attached to one handover record.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class StatInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(int status READ status WRITE setStatus)
    Q_PROPERTY(QString message READ message WRITE setMessage)
    Q_PROPERTY(QVariantMap data READ data WRITE setData)

public:
    explicit StatInfo(QObject* parent = nullptr);

    int status() const { return m_status; }
    void setStatus(int value) { m_status = value; }
    QString message() const { return m_message; }
    void setMessage(const QString& value) { m_message = value; }
    QVariantMap data() const { return m_data.map(); }
    void setData(const QVariantMap& value);
    Q_INVOKABLE void bindData(const QJsonValue& value);
    QPointer<SettleDetailData> dataObject() const { return m_data.object(); }

private:
    int m_status = 0;
    QString m_message;
    NestedRecords::ChildRecord<SettleDetailData> m_data;
};
