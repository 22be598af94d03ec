#pragma once

#include "kvcommonlib_global.h"

#include <QString>
#include <Qt>

class QKeyEvent;

// Windows virtual-key codes are the program's key vocabulary (Enter 13, Esc 27, digits 48-57,
// F1 112, ...). Every form, hot key, auto-checkout step and the scanner read keys through here.
class KVCOMMONLIB_EXPORT VirtualKey {
public:
    // The virtual-key code of a key event: the native code on Windows, the Qt key elsewhere
    // (keypad keys and shifted symbols included). 0 when the key has no code.
    static int fromKeyEvent(const QKeyEvent* event);
    // The virtual-key code of a Qt key; modifiers tell keypad keys apart.
    static int fromQtKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The Qt key and modifiers of a virtual-key code, for key events made inside the program.
    static int toQtKey(int virtualKey, Qt::KeyboardModifiers* modifiers = nullptr);
    // The key's name as Windows shows it ("Enter", "Esc", "F1", "Num 1", "A"); empty if unknown.
    static QString keyName(int virtualKey, bool extended = false);
};
