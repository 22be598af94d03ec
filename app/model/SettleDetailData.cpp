#include "SettleDetailData.h"

#include "NestedRecords.h"

SettleDetailData::SettleDetailData(QObject* parent) : QObject(parent) {}

void SettleDetailData::setSumInfo(const QVariantMap& value) {
    m_sumInfo = value;
    NestedRecords::rebuildChild(this, m_sumInfoObject, m_sumInfo);
}
