#pragma once

#include "NestedRecords.h"
#include "SettleRecordData.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// One page of the history of statistics records.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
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
    QVariantList recordList() const { return m_recordList.list(); }
    void setRecordList(const QVariantList& value);
    Q_INVOKABLE void bindRecordList(const QJsonValue& value);
    QList<QPointer<SettleRecordData>> recordListObjects() const { return m_recordList.objects(); }

private:
    int m_index = 0;
    int m_pageCount = 0;
    int m_totalCount = 0;
    NestedRecords::ChildList<SettleRecordData> m_recordList;
};
