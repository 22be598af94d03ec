#include "SettingShortCut.h"

#include "model/NestedRecords.h"

SettingShortCut::SettingShortCut(QObject* parent) : BaseSetting(nullptr) {
    Q_UNUSED(parent)
}

void SettingShortCut::setList(const QVariantList& value) {
    m_list = value;
    NestedRecords::rebuildChildren(this, m_listObjects, m_list);
}

void SettingShortCut::syncProperties() {
    qobjectListToVariantList<HotkeyData>(m_listObjects, m_list);
}
