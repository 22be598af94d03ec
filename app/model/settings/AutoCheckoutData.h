#pragma once

#include "AutoCheckoutScript.h"
#include "BaseSetting.h"
#include "StepData.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

// The script replayed into the POS after a payment of one tender: when and which amount is typed,
// the pause between steps, and the steps (live children, steps(); stepList is their stored list).
class AutoCheckoutData : public BaseSetting {
    Q_OBJECT
    Q_PROPERTY(int step READ step WRITE setStep)
    Q_PROPERTY(int periodSecond READ periodSecond WRITE setPeriodSecond)
    Q_PROPERTY(int inputAmount READ inputAmount WRITE setInputAmount)
    Q_PROPERTY(int delayMillisecond READ delayMillisecond WRITE setDelayMillisecond)
    Q_PROPERTY(QVariantList stepList READ stepList WRITE setStepList)

public:
    static constexpr int StepCount = 10;

    // The script is a child of parent (its settings object), which deletes it.
    explicit AutoCheckoutData(QObject* parent = nullptr);

    // -1 never; 0 before the first step; n (1 to 9) after the n-th step; 10 after the last.
    int step() const { return m_step; }
    void setStep(int value) { m_step = value; }
    // Pause in milliseconds (despite the name) after the amount and after each step that acted.
    int periodSecond() const { return m_periodSecond; }
    void setPeriodSecond(int value) { m_periodSecond = value; }
    // 0 the order amount, 1 the amount received.
    int inputAmount() const { return m_inputAmount; }
    void setInputAmount(int value) { m_inputAmount = value; }
    int delayMillisecond() const { return m_delayMillisecond; }
    void setDelayMillisecond(int value) { m_delayMillisecond = value; }
    QVariantList stepList() const { return m_stepList; }
    // Stores the list and replaces the live steps by one new step (a child) per element.
    void setStepList(const QVariantList& value);

    QList<QPointer<StepData>> steps() const { return m_steps; }

    // Pads the steps to ten with new ones (a stored script may hold fewer) and gives every step
    // its hot key; steps beyond ten stay.
    void initStepList();
    // step -1, inputAmount 0, both pauses 300, and every step reset; the steps stay.
    void reset();
    // Copies the source's fields and, index by index as far as the source has steps, its steps.
    void copyFrom(QPointer<AutoCheckoutData> source);
    // Each step's syncProperties(), then stepList = the steps' maps.
    void syncProperties() override;

    // A plain copy of the live script for the replay on another thread.
    AutoCheckoutScript snapshot() const;

private:
    int m_step = -1;
    int m_periodSecond = 300;
    int m_inputAmount = 0;
    int m_delayMillisecond = 300;
    QList<QPointer<StepData>> m_steps;
    QVariantList m_stepList;
};
