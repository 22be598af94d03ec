#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <functional>

// The line edit in which a hot key or a replayed key of an auto-checkout step is recorded. It
// takes no text: a key press with its Ctrl, Alt and Shift state becomes the key combination of
// the bound hot key and its text ("Ctrl+Shift+F5"); Backspace clears it. The text is centred, and a
// press lands in it as it is now (PressAtTypedText).
//
// The bound hot key is any QObject with the int properties nativeKey (Windows virtual-key code)
// and nativeMods (hot-key modifier bits: 1 Alt, 2 Ctrl, 4 Shift) and the QString property
// keyText, whose class has the public members defaultNativeKey, defaultNativeMods and
// defaultKeyText that resetHotkey restores (the settings' HotkeyData). It is not owned and held
// through a guarded pointer: a deleted hot key makes capture, clear and reset skip it.
class KeyEditText : public QLineEdit {
    Q_OBJECT
public:
    // The hot-key modifier bits of nativeMods.
    enum ModifierBits { ModAlt = 1, ModControl = 2, ModShift = 4 };

    explicit KeyEditText(QWidget* parent = nullptr);

    // Binds the hot key (replacing an earlier one) and shows its keyText. A null or deleted
    // hot key unbinds and empties the edit.
    template <class H> void setHotkeyData(const QPointer<H>& hotkey) {
        Defaults defaults;
        if (hotkey) {
            defaults.nativeKey = hotkey->defaultNativeKey;
            defaults.nativeMods = hotkey->defaultNativeMods;
            defaults.keyText = hotkey->defaultKeyText;
        }
        bind(hotkey.data(), defaults);
    }

    // The bound hot key while it lives.
    QObject* hotkey() const { return m_hotkey.data(); }

    // Sets the live hot key's combination to none and empties the edit; no live hot key: nothing.
    void clearHotkey();
    // Puts the live hot key back to the combination it was made with and shows its text; no live
    // hot key: nothing.
    void resetHotkey();

    // The text of a combination: the Qt key with the recorded modifiers in portable form.
    static QString keyText(int qtKey, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Defaults {
        int nativeKey = 0;
        int nativeMods = 0;
        QString keyText;
    };

    void bind(QObject* hotkey, const Defaults& defaults);
    // Writes the combination into the live hot key, if any.
    void store(int nativeKey, int nativeMods, const QString& text);

    QPointer<QObject> m_hotkey;
    Defaults m_defaults;
};
