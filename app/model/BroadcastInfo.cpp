#include "BroadcastInfo.h"

#include "NestedRecords.h"

BroadcastInfo::BroadcastInfo(QObject* parent) : QObject(parent) {}

void BroadcastInfo::setData(const QVariantMap& value) {
    m_data.set(this, value);
}

void BroadcastInfo::bindData(const QJsonValue& value) {
    m_data.bind(this, value);
}
