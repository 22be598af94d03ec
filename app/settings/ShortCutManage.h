#pragma once

#include "model/settings/HotkeyData.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class GlobalShortCut;

// The program's global hot keys: the seven built-in actions (rows), merged with the keys the
// cashier saved in "config.ini", registered system-wide while a cashier is logged in, and turned
// into their action when pressed: a page, the settings window, logout or exit (the last two ask
// first). A pressed hot key within a second of the last accepted one only says so.
//
// One instance, made on first use and never deleted; it and its GlobalShortCut survive logouts.
// GUI thread only.
class ShortCutManage : public QObject {
    Q_OBJECT
public:
    // The action of a row's tag; 3, 4 and others do nothing.
    enum HotkeyTag { Checkout = 1, Trade = 2, Setting = 5, Logout = 6, Exit = 7, Settle = 8, Handover = 9 };

    // The clock of the repeat rule (milliseconds since the epoch) and the time within which a
    // second activation is refused. Tests replace them.
    struct Clock {
        std::function<qint64()> now;
        int repeatIntervalMs = 1000;
    };

    static ShortCutManage* getInstance();

    // At login: the saved keys are merged into the rows and registered.
    void start();
    // At logout: every hot key is given back.
    void stop();

    // Deletes the rows and makes the seven built-in ones anew, without keys (their defaults are
    // what the settings page's "一键生成" gives them).
    void loadDefaultHotkeys();
    // Built-in rows with the saved keys: each saved entry whose tag names a row gives that row its
    // key; a later entry of the same tag wins; tags 0 and unknown ones are dropped. Labels and
    // defaults always come from the built-in table. Earlier rows are deleted (guarded pointers to
    // them read null). Returns the rows.
    QList<QPointer<HotkeyData>> mergeSavedHotkeys(const QList<QPointer<HotkeyData>>& saved);
    // Gives every hot key back, then registers each live entry that has a key. A combination that
    // an earlier entry of the list already has is not registered again (the earlier action keeps
    // it; logged). Keys held by other programs are named in one tip
    // "[%1]以上快捷键已被其它程序占用，请前往重新设置" and returned, in list order; a system
    // without global hot keys is logged once, without a tip.
    QStringList registerHotkeys(const QList<QPointer<HotkeyData>>& entries);

    // The settings page's save: rows that give one combination to two actions are refused with
    // the toast "[%1]快捷键重复，请重新设置" and nothing is written or registered. Otherwise the rows
    // are written as the saved hot keys and, once written, registered again (registerHotkeys).
    // True only when the file was written; a failed write leaves the registered keys as they were.
    bool saveHotkeys(const QList<QPointer<HotkeyData>>& rows);
    // The key texts of the combinations that more than one live row with a key has, each once,
    // in row order.
    static QStringList duplicateKeyTexts(const QList<QPointer<HotkeyData>>& rows);

    // The current rows, in the order of the built-in table.
    QList<QPointer<HotkeyData>> hotkeys() const { return m_hotkeys; }
    GlobalShortCut* shortCut() const { return m_shortCut; }
    // When the last activation was accepted (milliseconds since the epoch); 0 before the first.
    qint64 lastActivated() const { return m_lastActivated; }

    void setClock(Clock clock);

public slots:
    // A pressed hot key: refused within the repeat interval of the last accepted one, else
    // accepted (also for tags without an action) and its tag's action is run.
    void activated(uint nativeKey, uint nativeMods, uint tag);

private:
    ShortCutManage();
    void runAction(uint tag);

    GlobalShortCut* m_shortCut = nullptr;
    QList<QPointer<HotkeyData>> m_hotkeys;
    qint64 m_lastActivated = 0;
    Clock m_clock;
};
