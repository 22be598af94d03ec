#pragma once

#include "BaseSetting.h"
#include "HotkeyData.h"

#include <QPointer>
#include <QVariantMap>

// One step of an auto-checkout script: press a key combination or click a point of the screen.
// The step's hot key is a live child (hotkey()); hotkeyData is its stored map.
class StepData : public BaseSetting {
    Q_OBJECT
    Q_PROPERTY(QVariantMap hotkeyData READ hotkeyData WRITE setHotkeyData)
    Q_PROPERTY(int clickCount READ clickCount WRITE setClickCount)
    Q_PROPERTY(int x READ x WRITE setX)
    Q_PROPERTY(int y READ y WRITE setY)
    Q_PROPERTY(int stepType READ stepType WRITE setStepType)

public:
    enum StepType { StepNone = 0, StepKey = 1, StepClick = 2 };

    // The step is a child of parent (its script), which deletes it.
    explicit StepData(QObject* parent = nullptr);

    QVariantMap hotkeyData() const { return m_hotkeyData; }
    // Stores the map and makes a new live hot key (a child of the step) filled from it.
    void setHotkeyData(const QVariantMap& value);
    int clickCount() const { return m_clickCount; }
    void setClickCount(int value) { m_clickCount = value; }
    int x() const { return m_x; }
    void setX(int value) { m_x = value; }
    int y() const { return m_y; }
    void setY(int value) { m_y = value; }
    int stepType() const { return m_stepType; }
    // Sets both the stored and the live step type.
    void setStepType(int value);

    // The live hot key; null until ensureHotkeyData() or a write of hotkeyData.
    QPointer<HotkeyData> hotkey() const { return m_hotkey; }
    // The step type the settings page edits and the replay reads; stored by syncProperties().
    int liveStepType() const { return m_liveStepType; }
    void setLiveStepType(int value) { m_liveStepType = value; }

    // Creates the hot key (empty name, tag 0, no defaults) when there is none.
    void ensureHotkeyData();
    // Every field back to its default; the hot key loses its key and tag.
    void reset();
    // Copies the source's key, clicks, point and type; the hot keys stay distinct objects.
    void copyFrom(QPointer<StepData> source);
    // hotkeyData = the live hot key's map (kept when there is none); stepType = liveStepType().
    void syncProperties() override;

private:
    QPointer<HotkeyData> m_hotkey;
    QVariantMap m_hotkeyData;
    int m_clickCount = 0;
    int m_x = -1;
    int m_y = -1;
    int m_stepType = 0;
    int m_liveStepType = 0;
};
