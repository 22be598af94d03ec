#pragma once

#include "SumInfo.h"
#include "TradeData.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One page of the trade list.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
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
    QVariantList tradeList() const { return m_tradeList; }
    void setTradeList(const QVariantList& value);
    QList<QPointer<TradeData>> tradeListObjects() const { return m_tradeListObjects; }
    QVariantMap sumInfo() const { return m_sumInfo; }
    void setSumInfo(const QVariantMap& value);
    QPointer<SumInfo> sumInfoObject() const { return m_sumInfoObject; }

private:
    int m_index = 1;
    int m_pageCount = 20;
    int m_totalCount = 0;
    QList<QPointer<TradeData>> m_tradeListObjects;
    QVariantList m_tradeList;
    QPointer<SumInfo> m_sumInfoObject;
    QVariantMap m_sumInfo;
};
