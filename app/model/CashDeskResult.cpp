#include "CashDeskResult.h"

#include "NestedRecords.h"

CashDeskResult::CashDeskResult(QObject* parent) : QObject(parent) {}

void CashDeskResult::setCodeList(const QVariantList& value) {
    m_codeList.set(this, value);
}

void CashDeskResult::bindCodeList(const QJsonValue& value) {
    m_codeList.bind(this, value);
}
