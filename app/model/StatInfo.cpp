#include "StatInfo.h"

#include "NestedRecords.h"

StatInfo::StatInfo(QObject* parent) : QObject(parent) {}

void StatInfo::setData(const QVariantMap& value) {
    m_data.set(this, value);
}

void StatInfo::bindData(const QJsonValue& value) {
    m_data.bind(this, value);
}
