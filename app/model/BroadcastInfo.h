#pragma once

#include "NestedRecords.h"
#include "ServiceId.h"
#include "TradeData.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// One payment notice: the text announced and the trade it announces and prints.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class BroadcastInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId id READ id WRITE setId)
    Q_PROPERTY(QString content READ content WRITE setContent)
    Q_PROPERTY(QVariantMap data READ data WRITE setData)

public:
    explicit BroadcastInfo(QObject* parent = nullptr);

    qint64 id() const { return m_id; }
    void setId(qint64 value) { m_id = value; }
    QString content() const { return m_content; }
    void setContent(const QString& value) { m_content = value; }
    QVariantMap data() const { return m_data.map(); }
    void setData(const QVariantMap& value);
    Q_INVOKABLE void bindData(const QJsonValue& value);
    QPointer<TradeData> dataObject() const { return m_data.object(); }

private:
    qint64 m_id = 0;
    QString m_content;
    NestedRecords::ChildRecord<TradeData> m_data;
};
