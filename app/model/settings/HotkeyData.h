#pragma once

#include <QObject>
#include <QString>

// One key combination: a global hot key or the key of an auto-checkout step. Only nativeKey,
// nativeMods, tag and keyText are stored; the label and the reset combination are not.
class HotkeyData : public QObject {
    Q_OBJECT
    Q_PROPERTY(int nativeKey READ nativeKey WRITE setNativeKey)
    Q_PROPERTY(int nativeMods READ nativeMods WRITE setNativeMods)
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QString keyText READ keyText WRITE setKeyText)

public:
    // Modifier bits of nativeMods.
    enum Modifier { ModAlt = 1, ModCtrl = 2, ModShift = 4 };

    // A new hot key has no key (nativeKey 0, nativeMods 0, empty keyText) until one is recorded,
    // reset or loaded.
    explicit HotkeyData(QObject* parent = nullptr, const QString& name = QString(), int tag = 0,
                        int defaultNativeKey = 0, int defaultNativeMods = 0,
                        const QString& defaultKeyText = QString());

    // Windows virtual-key code; 0 means no key.
    int nativeKey() const { return m_nativeKey; }
    void setNativeKey(int value) { m_nativeKey = value; }
    // 1 Alt, 2 Ctrl, 4 Shift.
    int nativeMods() const { return m_nativeMods; }
    void setNativeMods(int value) { m_nativeMods = value; }
    // What the key does as a global hot key; 0 for the key of an auto-checkout step.
    int tag() const { return m_tag; }
    void setTag(int value) { m_tag = value; }
    // The combination as the key editor shows it, such as Ctrl+Shift+F5.
    QString keyText() const { return m_keyText; }
    void setKeyText(const QString& value) { m_keyText = value; }

    // Never stored: the label shown before the key editor and the combination its reset restores.
    QString name;
    QString defaultKeyText;
    int defaultNativeKey = 0;
    int defaultNativeMods = 0;

private:
    int m_nativeKey = 0;
    int m_nativeMods = 0;
    int m_tag = 0;
    QString m_keyText;
};
