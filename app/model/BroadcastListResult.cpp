#include "BroadcastListResult.h"

#include "NestedRecords.h"

BroadcastListResult::BroadcastListResult(QObject* parent) : QObject(parent) {}

void BroadcastListResult::setBroadcastList(const QVariantList& value) {
    m_broadcastList.set(this, value);
}

void BroadcastListResult::bindBroadcastList(const QJsonValue& value) {
    m_broadcastList.bind(this, value);
}
