#include "BroadcastListResult.h"

#include "NestedRecords.h"

BroadcastListResult::BroadcastListResult(QObject* parent) : QObject(parent) {}

void BroadcastListResult::setBroadcastList(const QVariantList& value) {
    m_broadcastList = value;
    NestedRecords::rebuildChildren(this, m_broadcastListObjects, m_broadcastList);
}
