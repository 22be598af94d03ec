#include "SettingIdentify.h"

#include "model/NestedRecords.h"

SettingIdentify::SettingIdentify(QObject* parent) : BaseSetting(nullptr) {
    Q_UNUSED(parent)
}

void SettingIdentify::setDisplayData(const QVariantMap& value) {
    m_displayData = value;
    NestedRecords::rebuildChild(this, m_displayDataObject, m_displayData);
}

void SettingIdentify::setCaptureData(const QVariantMap& value) {
    m_captureData = value;
    NestedRecords::rebuildChild(this, m_captureDataObject, m_captureData);
}

void SettingIdentify::setHwndFormData(const QVariantMap& value) {
    m_hwndFormData = value;
    NestedRecords::rebuildChild(this, m_hwndFormDataObject, m_hwndFormData);
}

QPointer<DisplayData> SettingIdentify::ensureDisplayData() {
    if (!m_displayDataObject)
        m_displayDataObject = new DisplayData(this);
    return m_displayDataObject;
}

QPointer<CaptureData> SettingIdentify::ensureCaptureData() {
    if (!m_captureDataObject)
        m_captureDataObject = new CaptureData(this);
    return m_captureDataObject;
}

QPointer<HwndFormData> SettingIdentify::ensureHwndFormData() {
    if (!m_hwndFormDataObject)
        m_hwndFormDataObject = new HwndFormData(this);
    return m_hwndFormDataObject;
}

void SettingIdentify::syncProperties() {
    const QStringList ignore = JsonBindingCore::defaultIgnoreList();
    if (m_hwndFormDataObject) {
        m_hwndFormDataObject->syncWindows();
        m_hwndFormData = qobjectToVariantMap<HwndFormData>(m_hwndFormDataObject, ignore);
    }
    if (m_displayDataObject)
        m_displayData = qobjectToVariantMap<DisplayData>(m_displayDataObject, ignore);
    if (m_captureDataObject)
        m_captureData = qobjectToVariantMap<CaptureData>(m_captureDataObject, ignore);
}
