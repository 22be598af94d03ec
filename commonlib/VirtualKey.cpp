#include "VirtualKey.h"

#include "platform/VirtualKeys.h"

#include <QKeyEvent>

namespace vk = platform::vk;

namespace {

struct KeyPair {
    int qtKey;
    int virtualKey;
};

// Keys of the main block; the first entry of a virtual-key code is its canonical Qt key.
constexpr KeyPair kMainKeys[] = {
    {Qt::Key_Backspace, vk::Back},
    {Qt::Key_Tab, vk::Tab},
    {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},
    {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control},
    {Qt::Key_Alt, vk::Menu},
    {Qt::Key_Pause, vk::Pause},
    {Qt::Key_CapsLock, vk::Capital},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},
    {Qt::Key_PageUp, vk::Prior},
    {Qt::Key_PageDown, vk::Next},
    {Qt::Key_End, vk::End},
    {Qt::Key_Home, vk::Home},
    {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down},
    {Qt::Key_Print, vk::Snapshot},
    {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},
    {Qt::Key_Meta, vk::LWin},
    {Qt::Key_Super_L, vk::LWin},
    {Qt::Key_Super_R, vk::RWin},
    {Qt::Key_Menu, vk::Apps},
    {Qt::Key_NumLock, vk::NumLock},
    {Qt::Key_ScrollLock, vk::Scroll},
    {Qt::Key_Semicolon, vk::Oem1},
    {Qt::Key_Colon, vk::Oem1},
    {Qt::Key_Equal, vk::OemPlus},
    {Qt::Key_Plus, vk::OemPlus},
    {Qt::Key_Comma, vk::OemComma},
    {Qt::Key_Less, vk::OemComma},
    {Qt::Key_Minus, vk::OemMinus},
    {Qt::Key_Underscore, vk::OemMinus},
    {Qt::Key_Period, vk::OemPeriod},
    {Qt::Key_Greater, vk::OemPeriod},
    {Qt::Key_Slash, vk::Oem2},
    {Qt::Key_Question, vk::Oem2},
    {Qt::Key_QuoteLeft, vk::Oem3},
    {Qt::Key_AsciiTilde, vk::Oem3},
    {Qt::Key_BracketLeft, vk::Oem4},
    {Qt::Key_BraceLeft, vk::Oem4},
    {Qt::Key_Backslash, vk::Oem5},
    {Qt::Key_Bar, vk::Oem5},
    {Qt::Key_BracketRight, vk::Oem6},
    {Qt::Key_BraceRight, vk::Oem6},
    {Qt::Key_Apostrophe, vk::Oem7},
    {Qt::Key_QuoteDbl, vk::Oem7},
    // shifted digits of a US keyboard
    {Qt::Key_ParenRight, vk::Key0},
    {Qt::Key_Exclam, vk::Key0 + 1},
    {Qt::Key_At, vk::Key0 + 2},
    {Qt::Key_NumberSign, vk::Key0 + 3},
    {Qt::Key_Dollar, vk::Key0 + 4},
    {Qt::Key_Percent, vk::Key0 + 5},
    {Qt::Key_AsciiCircum, vk::Key0 + 6},
    {Qt::Key_Ampersand, vk::Key0 + 7},
    {Qt::Key_Asterisk, vk::Key0 + 8},
    {Qt::Key_ParenLeft, vk::Key0 + 9},
};

// Keys of the numeric keypad (the event carries Qt::KeypadModifier).
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, vk::Multiply}, {Qt::Key_Plus, vk::Add},      {Qt::Key_Minus, vk::Subtract},
    {Qt::Key_Period, vk::Decimal},    {Qt::Key_Comma, vk::Decimal}, {Qt::Key_Delete, vk::Decimal},
    {Qt::Key_Slash, vk::Divide},      {Qt::Key_Enter, vk::Return},
};

} // namespace

int VirtualKey::fromKeyEvent(const QKeyEvent* event) {
    if (!event)
        return 0;
#ifdef Q_OS_WIN
    if (event->nativeVirtualKey() != 0)
        return static_cast<int>(event->nativeVirtualKey() & 0xff);
#endif
    return fromQtKey(event->key(), event->modifiers());
}

int VirtualKey::fromQtKey(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return vk::Numpad0 + (key - Qt::Key_0);
        for (const KeyPair& pair : kKeypadKeys) {
            if (pair.qtKey == key)
                return pair.virtualKey;
        }
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return vk::Key0 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return vk::KeyA + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vk::F1 + (key - Qt::Key_F1);
    for (const KeyPair& pair : kMainKeys) {
        if (pair.qtKey == key)
            return pair.virtualKey;
    }
    return 0;
}

int VirtualKey::toQtKey(int virtualKey, Qt::KeyboardModifiers* modifiers) {
    virtualKey &= 0xff;
    if (modifiers)
        *modifiers = Qt::NoModifier;
    if (virtualKey >= vk::Key0 && virtualKey <= vk::Key0 + 9)
        return Qt::Key_0 + (virtualKey - vk::Key0);
    if (virtualKey >= vk::KeyA && virtualKey <= vk::KeyA + 25)
        return Qt::Key_A + (virtualKey - vk::KeyA);
    if (virtualKey >= vk::F1 && virtualKey <= vk::F1 + 23)
        return Qt::Key_F1 + (virtualKey - vk::F1);
    if (virtualKey >= vk::Numpad0 && virtualKey <= vk::Numpad0 + 9) {
        if (modifiers)
            *modifiers = Qt::KeypadModifier;
        return Qt::Key_0 + (virtualKey - vk::Numpad0);
    }
    for (const KeyPair& pair : kKeypadKeys) {
        if (pair.virtualKey == virtualKey && virtualKey != vk::Return) {
            if (modifiers)
                *modifiers = Qt::KeypadModifier;
            return pair.qtKey;
        }
    }
    switch (virtualKey) {
    case vk::LShift:
    case vk::RShift:
        return Qt::Key_Shift;
    case vk::LControl:
    case vk::RControl:
        return Qt::Key_Control;
    case vk::LMenu:
    case vk::RMenu:
        return Qt::Key_Alt;
    default:
        break;
    }
    for (const KeyPair& pair : kMainKeys) {
        if (pair.virtualKey == virtualKey)
            return pair.qtKey;
    }
    return 0;
}

QString VirtualKey::keyName(int virtualKey, bool extended) {
    return QString::fromStdString(platform::virtualKeyName(virtualKey, extended));
}
