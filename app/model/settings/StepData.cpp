#include "StepData.h"

#include "model/NestedRecords.h"

StepData::StepData(QObject* parent) : BaseSetting(parent) {}

void StepData::setHotkeyData(const QVariantMap& value) {
    m_hotkeyData = value;
    NestedRecords::rebuildChild(this, m_hotkey, m_hotkeyData);
}

void StepData::setStepType(int value) {
    m_stepType = value;
    m_liveStepType = value;
}

void StepData::ensureHotkeyData() {
    if (!m_hotkey)
        m_hotkey = new HotkeyData(this);
}

void StepData::reset() {
    if (m_hotkey) {
        m_hotkey->setKeyText(QString());
        m_hotkey->setNativeKey(0);
        m_hotkey->setNativeMods(0);
        m_hotkey->setTag(0);
    }
    m_clickCount = 0;
    m_x = -1;
    m_y = -1;
    m_liveStepType = 0;
    m_stepType = 0;
}

void StepData::copyFrom(QPointer<StepData> source) {
    if (!source)
        return;
    if (source->m_hotkey) {
        ensureHotkeyData();
        m_hotkey->setKeyText(source->m_hotkey->keyText());
        m_hotkey->setNativeKey(source->m_hotkey->nativeKey());
        m_hotkey->setNativeMods(source->m_hotkey->nativeMods());
        m_hotkey->setTag(source->m_hotkey->tag());
    }
    m_clickCount = source->m_clickCount;
    m_x = source->m_x;
    m_y = source->m_y;
    m_liveStepType = source->m_liveStepType;
    m_stepType = source->m_stepType;
}

void StepData::syncProperties() {
    if (m_hotkey)
        m_hotkeyData = qobjectToVariantMap<HotkeyData>(m_hotkey, JsonBindingCore::defaultIgnoreList());
    m_stepType = m_liveStepType;
}
