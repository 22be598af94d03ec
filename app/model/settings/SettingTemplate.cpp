#include "SettingTemplate.h"

#include "model/NestedRecords.h"

SettingTemplate::SettingTemplate(QObject* parent) : BaseSetting(nullptr) {
    Q_UNUSED(parent)
}

void SettingTemplate::setCheckoutTempalte(const QVariantList& value) {
    m_checkoutTempalte = value;
    NestedRecords::rebuildChildren(this, m_checkoutTempalteObjects, m_checkoutTempalte);
}

void SettingTemplate::syncProperties() {
    qobjectListToVariantList<QPrintData>(m_checkoutTempalteObjects, m_checkoutTempalte);
}
