#include "SettleResult.h"

#include "NestedRecords.h"

SettleResult::SettleResult(QObject* parent) : QObject(parent) {}

void SettleResult::setData(const QVariantMap& value) {
    m_data = value;
    NestedRecords::rebuildChild(this, m_dataObject, m_data);
}
