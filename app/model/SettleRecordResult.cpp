#include "SettleRecordResult.h"

#include "NestedRecords.h"

SettleRecordResult::SettleRecordResult(QObject* parent) : QObject(parent) {}

void SettleRecordResult::setRecordList(const QVariantList& value) {
    m_recordList = value;
    NestedRecords::rebuildChildren(this, m_recordListObjects, m_recordList);
}
