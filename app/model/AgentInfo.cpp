#include "AgentInfo.h"

#include "NestedRecords.h"

AgentInfo::AgentInfo(QObject* parent) : QObject(parent) {}

void AgentInfo::setPrintJson(const QVariantMap& value) {
    m_printJson.set(this, value);
}

void AgentInfo::bindPrintJson(const QJsonValue& value) {
    m_printJson.bind(this, value);
}
