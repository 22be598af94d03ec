#include "StatInfo.h"

#include "NestedRecords.h"

StatInfo::StatInfo(QObject* parent) : QObject(parent) {}

void StatInfo::setData(const QVariantMap& value) {
    m_data = value;
    NestedRecords::rebuildChild(this, m_dataObject, m_data);
}
