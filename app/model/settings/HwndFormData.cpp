#include "HwndFormData.h"

#include "model/NestedRecords.h"

HwndFormData::HwndFormData(QObject* parent) : QObject(parent) {}

void HwndFormData::setWindows(const QVariantList& value) {
    m_windows = value;
    m_windowList = NestedRecords::variantListToStringList(m_windows);
}

void HwndFormData::syncWindows() {
    m_windows.clear();
    for (const QString& text : qAsConst(m_windowList))
        m_windows.append(text);
}

HwndData HwndFormData::toHwndData() const {
    HwndData data;
    data.szPWindowName = m_szPWindowName;
    data.szPClasName = m_szPClasName;
    data.szWindowName = m_szWindowName;
    data.szClassName = m_szClassName;
    data.windows = m_windowList;
    data.index = m_index;
    data.childParentStr = m_childParentStr;
    data.processName = m_processName;
    data.width = m_width;
    data.height = m_height;
    return data;
}

void HwndFormData::setFromHwndData(const HwndData& data) {
    m_szPWindowName = data.szPWindowName;
    m_szPClasName = data.szPClasName;
    m_szWindowName = data.szWindowName;
    m_szClassName = data.szClassName;
    m_windowList = data.windows;
    syncWindows();
    m_index = data.index;
    m_childParentStr = data.childParentStr;
    m_width = data.width;
    m_height = data.height;
}
