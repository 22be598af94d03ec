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
