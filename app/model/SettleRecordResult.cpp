#include "SettleRecordResult.h"

#include "NestedRecords.h"

SettleRecordResult::SettleRecordResult(QObject* parent) : QObject(parent) {}

void SettleRecordResult::setRecordList(const QVariantList& value) {
    m_recordList.set(this, value);
}

void SettleRecordResult::bindRecordList(const QJsonValue& value) {
    m_recordList.bind(this, value);
}
