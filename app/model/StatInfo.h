#pragma once

#include "SettleDetailData.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// The statistics attached to one handover record.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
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
    QVariantMap data() const { return m_data; }
    void setData(const QVariantMap& value);
    QPointer<SettleDetailData> dataObject() const { return m_dataObject; }

private:
    int m_status = 0;
    QString m_message;
    QPointer<SettleDetailData> m_dataObject;
    QVariantMap m_data;
};
