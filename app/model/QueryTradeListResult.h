#pragma once

#include "NestedRecords.h"
#include "SumInfo.h"
#include "TradeData.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One page of the trade list.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class QueryTradeListResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index WRITE setIndex)
    Q_PROPERTY(int pageCount READ pageCount WRITE setPageCount)
    Q_PROPERTY(int totalCount READ totalCount WRITE setTotalCount)
    Q_PROPERTY(QVariantList tradeList READ tradeList WRITE setTradeList)
    Q_PROPERTY(QVariantMap sumInfo READ sumInfo WRITE setSumInfo)

public:
    explicit QueryTradeListResult(QObject* parent = nullptr);

    int index() const { return m_index; }
    void setIndex(int value) { m_index = value; }
    int pageCount() const { return m_pageCount; }
    void setPageCount(int value) { m_pageCount = value; }
    int totalCount() const { return m_totalCount; }
    void setTotalCount(int value) { m_totalCount = value; }
    QVariantList tradeList() const { return m_tradeList.list(); }
    void setTradeList(const QVariantList& value);
    Q_INVOKABLE void bindTradeList(const QJsonValue& value);
    QList<QPointer<TradeData>> tradeListObjects() const { return m_tradeList.objects(); }
    QVariantMap sumInfo() const { return m_sumInfo.map(); }
    void setSumInfo(const QVariantMap& value);
    Q_INVOKABLE void bindSumInfo(const QJsonValue& value);
    QPointer<SumInfo> sumInfoObject() const { return m_sumInfo.object(); }

private:
    int m_index = 1;
    int m_pageCount = 20;
    int m_totalCount = 0;
    NestedRecords::ChildList<TradeData> m_tradeList;
    NestedRecords::ChildRecord<SumInfo> m_sumInfo;
};
