#include "SettleRecordData.h"

#include "NestedRecords.h"

SettleRecordData::SettleRecordData(QObject* parent) : QObject(parent) {}

void SettleRecordData::setStatInfo(const QVariantMap& value) {
    m_statInfo.set(this, value);
}

void SettleRecordData::bindStatInfo(const QJsonValue& value) {
    m_statInfo.bind(this, value);
}
