#include "CashDeskResult.h"

#include "NestedRecords.h"

CashDeskResult::CashDeskResult(QObject* parent) : QObject(parent) {}

void CashDeskResult::setCodeList(const QVariantList& value) {
    m_codeList = value;
    NestedRecords::rebuildChildren(this, m_codeListObjects, m_codeList);
}
