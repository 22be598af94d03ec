#pragma once

#include "BroadcastInfo.h"
#include "NestedRecords.h"
#include "ServiceId.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// A batch of payment notices, pushed or fetched.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class BroadcastListResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId taskId READ taskId WRITE setTaskId)
    Q_PROPERTY(QVariantList broadcastList READ broadcastList WRITE setBroadcastList)

public:
    explicit BroadcastListResult(QObject* parent = nullptr);

    qint64 taskId() const { return m_taskId; }
    void setTaskId(qint64 value) { m_taskId = value; }
    QVariantList broadcastList() const { return m_broadcastList.list(); }
    void setBroadcastList(const QVariantList& value);
    Q_INVOKABLE void bindBroadcastList(const QJsonValue& value);
    QList<QPointer<BroadcastInfo>> broadcastListObjects() const { return m_broadcastList.objects(); }

private:
    qint64 m_taskId = 0;
    NestedRecords::ChildList<BroadcastInfo> m_broadcastList;
};
