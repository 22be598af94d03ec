#include "SettingAutoCheckout.h"

#include "model/NestedRecords.h"

SettingAutoCheckout::SettingAutoCheckout(QObject* parent) : BaseSetting(nullptr) {
    Q_UNUSED(parent)
}

void SettingAutoCheckout::writeScript(int tender, const QVariantMap& value) {
    m_data[tender] = value;
    NestedRecords::rebuildChild(this, m_scripts[tender], m_data[tender]);
}

QPointer<AutoCheckoutData> SettingAutoCheckout::script(int tender) const {
    if (tender < 0 || tender >= TenderCount)
        return nullptr;
    return m_scripts[tender];
}

AutoCheckoutScript SettingAutoCheckout::scriptSnapshot(int tender) const {
    const QPointer<AutoCheckoutData> live = script(tender);
    if (!live)
        return AutoCheckoutScript();
    AutoCheckoutScript copy = live->snapshot();
    copy.shieldKeyboard = m_shieldKeyboard;
    return copy;
}

void SettingAutoCheckout::ensureData() {
    for (QPointer<AutoCheckoutData>& live : m_scripts) {
        if (!live)
            live = new AutoCheckoutData(this);
        live->initStepList();
    }
}

void SettingAutoCheckout::syncProperties() {
    for (const QPointer<AutoCheckoutData>& live : m_scripts) {
        if (live)
            live->syncProperties();
    }
    const QStringList ignore = JsonBindingCore::defaultIgnoreList();
    for (int tender = 0; tender < TenderCount; ++tender) {
        if (m_scripts[tender])
            m_data[tender] = qobjectToVariantMap<AutoCheckoutData>(m_scripts[tender], ignore);
    }
}
