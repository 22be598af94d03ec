#include "SettleResult.h"

#include "NestedRecords.h"

SettleResult::SettleResult(QObject* parent) : QObject(parent) {}

void SettleResult::setData(const QVariantMap& value) {
    m_data.set(this, value);
}

void SettleResult::bindData(const QJsonValue& value) {
    m_data.bind(this, value);
}
