#pragma once

#include "SettleRecordData.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// One page of the history of statistics records.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
class SettleRecordResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index WRITE setIndex)
    Q_PROPERTY(int pageCount READ pageCount WRITE setPageCount)
    Q_PROPERTY(int totalCount READ totalCount WRITE setTotalCount)
    Q_PROPERTY(QVariantList recordList READ recordList WRITE setRecordList)

public:
    explicit SettleRecordResult(QObject* parent = nullptr);

    int index() const { return m_index; }
    void setIndex(int value) { m_index = value; }
    int pageCount() const { return m_pageCount; }
    void setPageCount(int value) { m_pageCount = value; }
    int totalCount() const { return m_totalCount; }
    void setTotalCount(int value) { m_totalCount = value; }
    QVariantList recordList() const { return m_recordList; }
    void setRecordList(const QVariantList& value);
    QList<QPointer<SettleRecordData>> recordListObjects() const { return m_recordListObjects; }

private:
    int m_index = 0;
    int m_pageCount = 0;
    int m_totalCount = 0;
    QList<QPointer<SettleRecordData>> m_recordListObjects;
    QVariantList m_recordList;
};
