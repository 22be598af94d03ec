#include "SettleRecordData.h"

#include "NestedRecords.h"

SettleRecordData::SettleRecordData(QObject* parent) : QObject(parent) {}

void SettleRecordData::setStatInfo(const QVariantMap& value) {
    m_statInfo = value;
    NestedRecords::rebuildChild(this, m_statInfoObject, m_statInfo);
}
