#include "QueryTradeListResult.h"

#include "NestedRecords.h"

QueryTradeListResult::QueryTradeListResult(QObject* parent) : QObject(parent) {}

void QueryTradeListResult::setTradeList(const QVariantList& value) {
    m_tradeList = value;
    NestedRecords::rebuildChildren(this, m_tradeListObjects, m_tradeList);
}

void QueryTradeListResult::setSumInfo(const QVariantMap& value) {
    m_sumInfo = value;
    NestedRecords::rebuildChild(this, m_sumInfoObject, m_sumInfo);
}
