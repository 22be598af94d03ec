#include "QueryTradeListResult.h"

#include "NestedRecords.h"

QueryTradeListResult::QueryTradeListResult(QObject* parent) : QObject(parent) {}

void QueryTradeListResult::setTradeList(const QVariantList& value) {
    m_tradeList.set(this, value);
}

void QueryTradeListResult::bindTradeList(const QJsonValue& value) {
    m_tradeList.bind(this, value);
}

void QueryTradeListResult::setSumInfo(const QVariantMap& value) {
    m_sumInfo.set(this, value);
}

void QueryTradeListResult::bindSumInfo(const QJsonValue& value) {
    m_sumInfo.bind(this, value);
}
