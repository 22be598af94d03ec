#pragma once

#include "TradeData.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// One payment notice: the text announced and the trade it announces and prints.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
class BroadcastInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(long id READ id WRITE setId)
    Q_PROPERTY(QString content READ content WRITE setContent)
    Q_PROPERTY(QVariantMap data READ data WRITE setData)

public:
    explicit BroadcastInfo(QObject* parent = nullptr);

    long id() const { return m_id; }
    void setId(long value) { m_id = value; }
    QString content() const { return m_content; }
    void setContent(const QString& value) { m_content = value; }
    QVariantMap data() const { return m_data; }
    void setData(const QVariantMap& value);
    QPointer<TradeData> dataObject() const { return m_dataObject; }

private:
    long m_id = 0;
    QString m_content;
    QPointer<TradeData> m_dataObject;
    QVariantMap m_data;
};
