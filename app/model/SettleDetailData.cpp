#include "SettleDetailData.h"

#include "NestedRecords.h"

SettleDetailData::SettleDetailData(QObject* parent) : QObject(parent) {}

void SettleDetailData::setSumInfo(const QVariantMap& value) {
    m_sumInfo.set(this, value);
}

void SettleDetailData::bindSumInfo(const QJsonValue& value) {
    m_sumInfo.bind(this, value);
}
