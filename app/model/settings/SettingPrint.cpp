#include "SettingPrint.h"

#include "model/NestedRecords.h"

SettingPrint::SettingPrint(QObject* parent) : BaseSetting(nullptr) {
    Q_UNUSED(parent)
}

void SettingPrint::setPrinter(const QVariantMap& value) {
    m_printer = value;
    NestedRecords::rebuildChild(this, m_printerObject, m_printer);
}

void SettingPrint::syncProperties() {
    if (m_printerObject)
        m_printer =
            qobjectToVariantMap<QPrinterDevice>(m_printerObject, JsonBindingCore::defaultIgnoreList());
}
