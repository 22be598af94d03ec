#pragma once

#include "BroadcastInfo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// A batch of payment notices, pushed or fetched.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
class BroadcastListResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(long taskId READ taskId WRITE setTaskId)
    Q_PROPERTY(QVariantList broadcastList READ broadcastList WRITE setBroadcastList)

public:
    explicit BroadcastListResult(QObject* parent = nullptr);

    long taskId() const { return m_taskId; }
    void setTaskId(long value) { m_taskId = value; }
    QVariantList broadcastList() const { return m_broadcastList; }
    void setBroadcastList(const QVariantList& value);
    QList<QPointer<BroadcastInfo>> broadcastListObjects() const { return m_broadcastListObjects; }

private:
    long m_taskId = 0;
    QList<QPointer<BroadcastInfo>> m_broadcastListObjects;
    QVariantList m_broadcastList;
};
