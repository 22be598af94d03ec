#include "AutoCheckoutData.h"

#include "model/NestedRecords.h"

AutoCheckoutData::AutoCheckoutData(QObject* parent) : BaseSetting(parent) {}

void AutoCheckoutData::setStepList(const QVariantList& value) {
    m_stepList = value;
    NestedRecords::rebuildChildren(this, m_steps, m_stepList);
}

void AutoCheckoutData::initStepList() {
    // A stored script may hold fewer steps (an older or hand-edited file): the rest are added, so
    // that the page shows ten rows and the amount can still be typed after the tenth step.
    for (const QPointer<StepData>& stepData : qAsConst(m_steps)) {
        if (stepData)
            stepData->ensureHotkeyData();
    }
    while (m_steps.size() < StepCount) {
        auto* stepData = new StepData(this);
        stepData->ensureHotkeyData();
        m_steps.append(stepData);
    }
}

void AutoCheckoutData::reset() {
    m_step = -1;
    m_inputAmount = 0;
    m_periodSecond = 300;
    m_delayMillisecond = 300;
    for (const QPointer<StepData>& stepData : qAsConst(m_steps)) {
        if (stepData)
            stepData->reset();
    }
}

void AutoCheckoutData::copyFrom(QPointer<AutoCheckoutData> source) {
    if (!source)
        return;
    m_step = source->m_step;
    m_inputAmount = source->m_inputAmount;
    m_periodSecond = source->m_periodSecond;
    m_delayMillisecond = source->m_delayMillisecond;
    const int count = qMin(m_steps.size(), source->m_steps.size());
    for (int i = 0; i < count; ++i) {
        if (m_steps.at(i))
            m_steps.at(i)->copyFrom(source->m_steps.at(i));
    }
}

void AutoCheckoutData::syncProperties() {
    for (const QPointer<StepData>& stepData : qAsConst(m_steps)) {
        if (stepData)
            stepData->syncProperties();
    }
    qobjectListToVariantList<StepData>(m_steps, m_stepList);
}

AutoCheckoutScript AutoCheckoutData::snapshot() const {
    AutoCheckoutScript script;
    script.valid = true;
    script.step = m_step;
    script.periodSecond = m_periodSecond;
    script.inputAmount = m_inputAmount;
    script.delayMillisecond = m_delayMillisecond;
    for (const QPointer<StepData>& stepData : m_steps) {
        if (!stepData)
            continue;
        AutoCheckoutStep copy;
        copy.stepType = stepData->liveStepType();
        copy.clickCount = stepData->clickCount();
        copy.x = stepData->x();
        copy.y = stepData->y();
        if (const QPointer<HotkeyData> key = stepData->hotkey()) {
            copy.nativeKey = key->nativeKey();
            copy.nativeMods = key->nativeMods();
            copy.keyText = key->keyText();
        }
        script.steps.append(copy);
    }
    return script;
}
