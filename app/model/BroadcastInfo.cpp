#include "BroadcastInfo.h"

#include "NestedRecords.h"

BroadcastInfo::BroadcastInfo(QObject* parent) : QObject(parent) {}

void BroadcastInfo::setData(const QVariantMap& value) {
    m_data = value;
    NestedRecords::rebuildChild(this, m_dataObject, m_data);
}
