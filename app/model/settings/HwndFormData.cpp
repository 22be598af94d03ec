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
