#pragma once

#include "kvcommonlib_global.h"
#include "platform/KeyboardHookSource.h"

#include <QObject>
#include <QString>

#include <vector>

// Key strokes and mouse clicks as if a user made them, and the display name of a hooked key.
// Every synthetic key event carries the extra information 1 (platform::kSyntheticKeyMarker), by
// which the program's own keyboard hook lets it pass. Callable from any thread; events enter the
// input stream in the order of the calls. Key codes are Windows virtual-key codes (low 8 bits).
// The sends return false when the system took no input (no synthetic input on this system).
class KVCOMMONLIB_EXPORT KeyboardUtil : public QObject {
    Q_OBJECT
public:
    explicit KeyboardUtil(QObject* parent = nullptr);
    ~KeyboardUtil() override;

    static bool DownKey(int vk);
    static bool UpKey(int vk);
    // Key-down then key-up of vk.
    static bool PressKey(int vk);
    // A key combination: every key down in the given order, then every key up in reverse order
    // (Ctrl, Shift, S: Ctrl down, Shift down, S down, S up, Shift up, Ctrl up). An empty list sends
    // nothing.
    static bool PressKey(std::vector<int> keys);
    // Moves the cursor to the screen point (x, y), then a left-button down and up there.
    static bool MouseClick(int x, int y);

    // The name of a hooked key as the system names it from the record's scan code and extended-key
    // flag (the keypad's Enter is "Num Enter", the main one "Enter"), at most 19 characters; empty
    // for an unknown key.
    static QString LparamToString(const platform::KeyboardHookEvent& record);
};
