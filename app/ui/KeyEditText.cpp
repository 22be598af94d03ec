#include "KeyEditText.h"

#include "PressAtTypedText.h"
#include "VirtualKey.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QtDebug>

namespace {
constexpr int kMinimumHeight = 24;
const char kNativeKey[] = "nativeKey";
const char kNativeMods[] = "nativeMods";
const char kKeyText[] = "keyText";

// Writes a declared property; a missing one is a wiring fault, reported rather than added as a
// dynamic property nobody reads.
void writeProperty(QObject* object, const char* name, const QVariant& value) {
    if (object->metaObject()->indexOfProperty(name) < 0) {
        qCritical() << "KeyEditText: the bound hot key has no property" << name;
        return;
    }
    object->setProperty(name, value);
}
} // namespace

KeyEditText::KeyEditText(QWidget* parent) : QLineEdit(parent) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAlignment(Qt::AlignCenter);
    setMinimumHeight(kMinimumHeight);
    setContextMenuPolicy(Qt::NoContextMenu);
    PressAtTypedText::install(this);
}

void KeyEditText::bind(QObject* hotkey, const Defaults& defaults) {
    m_hotkey = hotkey;
    m_defaults = defaults;
    setText(hotkey ? hotkey->property(kKeyText).toString() : QString());
}

void KeyEditText::store(int nativeKey, int nativeMods, const QString& text) {
    if (!m_hotkey) {
        return;
    }
    writeProperty(m_hotkey, kNativeKey, nativeKey);
    writeProperty(m_hotkey, kNativeMods, nativeMods);
    writeProperty(m_hotkey, kKeyText, text);
}

void KeyEditText::clearHotkey() {
    if (!m_hotkey) {
        return;
    }
    store(0, 0, QString());
    clear();
}

void KeyEditText::resetHotkey() {
    if (!m_hotkey) {
        return;
    }
    store(m_defaults.nativeKey, m_defaults.nativeMods, m_defaults.keyText);
    setText(m_defaults.keyText);
}

QString KeyEditText::keyText(int qtKey, Qt::KeyboardModifiers modifiers) {
    int combined = qtKey;
    if (modifiers & Qt::ShiftModifier) {
        combined |= Qt::SHIFT;
    }
    if (modifiers & Qt::ControlModifier) {
        combined |= Qt::CTRL;
    }
    if (modifiers & Qt::AltModifier) {
        combined |= Qt::ALT;
    }
    return QKeySequence(combined).toString(QKeySequence::PortableText);
}

void KeyEditText::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_unknown:
        return;
    case Qt::Key_Backspace:
        clear();
        store(0, 0, QString());
        return;
    default:
        break;
    }
    const int nativeKey = VirtualKey::fromKeyEvent(event);
    if (nativeKey == 0) {
        // A key without a virtual-key code cannot be registered or replayed.
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    int nativeMods = 0;
    if (modifiers & Qt::ShiftModifier) {
        nativeMods |= ModShift;
    }
    if (modifiers & Qt::ControlModifier) {
        nativeMods |= ModControl;
    }
    if (modifiers & Qt::AltModifier) {
        nativeMods |= ModAlt;
    }
    const QString text = keyText(key, modifiers);
    setText(text);
    store(nativeKey, nativeMods, text);
}
