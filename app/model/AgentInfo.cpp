#include "AgentInfo.h"

#include "NestedRecords.h"

AgentInfo::AgentInfo(QObject* parent) : QObject(parent) {}

void AgentInfo::setPrintJson(const QVariantMap& value) {
    m_printJson = value;
    NestedRecords::rebuildChild(this, m_printJsonObject, m_printJson);
}
