#pragma once

#include "kvdevicelib_global.h"

#include "ScannerCodes.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CodeDelivery;
class StoppedHook;

// The process-wide low-level keyboard hook that tells a barcode scanner's bursts from typing.
//
// Top-row digit keys are held back while they may be a scanner burst (ScannerCodes). A burst ended
// by an Enter key-up whose digits exactly match one of the patterns is swallowed whole and its
// code handed to the callback, as callback(0, digits), on the scanner's own delivery thread (one
// thread for the life of the hook, so a code never waits behind other work). Everything else
// reaches the foreground program: unheld keys pass at once, held keys are given back as synthetic
// keys. The patterns are tested off the hook's thread (by the scanner's timing worker), so the key
// that ends a burst costs the hook no more than any other. The shield swallows every physical key
// (synthetic keys still pass) while the program replays its own input into the foreground program.
// The hook watches the mouse too, on the same thread, so that a click keeps its place among the
// keys: one that comes while digits are held waits among them, never ends or shortens their hold,
// and reaches its window after the keys given back, or alone after a code (ScannerCodes).
//
// The hook runs on the keyboard hook source's own thread (platform::KeyboardHookSource), never on
// the thread that starts it, so a busy GUI thread does not make the system drop the hook; keys
// held through a silence are given back from the hook's thread too. Arm it in this order:
// setMatchString, setCallback, setDelayInputTime, Start. Start, Stop and the destructor are called
// from one thread (the GUI thread); the setters may be called from any thread. Shield, patterns,
// callback and delays keep their values across Stop and Start.
class KVDEVICELIB_EXPORT ScannerHook : public QObject {
    Q_OBJECT
public:
    static ScannerHook* getInstance();
    // Removes the hook, stops the timing worker and the delivery thread and clears the instance,
    // so that a later getInstance() makes a new one.
    ~ScannerHook() override;

    // Removes a hook that is still installed (or the watch after a Stop) and installs it again;
    // false when the system refuses (what the removed hook still held is then given back at once,
    // and releases still owed are given up). A hook installed without its mouse side (the system
    // may refuse it alone) gives the releases still owed up too: it cannot see the hand's clicks.
    bool Start();
    // Stops the hook; true also when none was installed. Keys and clicks it still holds are given
    // back before it returns (after the verdicts on bursts already finished), on the hook's thread
    // with the hook still installed (StoppedHook); then the hook is removed. False when the system
    // refused to remove it: the hook stays and keeps working (holding keys again) for a later
    // Stop. A press that keeps the hand's gap to its button's last press still waits for it, and what
    // comes meanwhile goes behind it; a mouse button's release the system refused to send stays owed
    // to its window. Until the press went and the release went (or the hand pressed or released
    // that button), the hook stays as a watch (isStarted() is false) that swallows nothing once the
    // press went, and the release is tried again; a Start takes over from it.
    bool Stop();
    // Whether the hook is installed. The system drops a hook silently (on Windows when it answered
    // late too often); it then still counts as installed but receives no key.
    bool isStarted() const;
    // Whether the installed hook received a key (physical or synthetic) since Start or since the
    // previous check. Asks nothing of the system and sends nothing: a dropped hook simply receives
    // no key, and a new Start arms it again.
    bool checkKeysReceived();
    // Whether the hook holds a mouse button, wheel turn or pointer move that waits to be sent
    // (the hand's gap between two presses, digits held before it). A hook that holds one is not
    // to be installed anew: the hand's release that comes while no hook is installed would reach
    // its window before the press sent later, and the window would keep the button down.
    bool holdsMouse() const;
    // Whether the installed hook's mouse side received a mouse event (a move, a button, the wheel)
    // since the previous check. The system drops the mouse hook on its own, the keys going on
    // without it; a dropped mouse hook receives nothing, and renewMouseHook arms it again.
    bool checkMouseReceived();
    // Installs the mouse side of the installed hook anew, without a gap or an event seen twice,
    // leaving the keyboard hook and every key held or on its way as they are. Called from the
    // thread that calls Start. False when no hook is installed or the system refuses (or cannot
    // renew the mouse side alone).
    bool renewMouseHook();

    void setCallback(std::function<void(int, QString)> callback);
    // Regular expressions (case-sensitive) a finished burst's digits must match in full, compiled
    // here once (into one expression when they can be joined). With none, no burst counts as a
    // code. An invalid pattern never matches.
    void setMatchString(QList<QString> patterns);
    void setDelayInputTime(long ms);
    void setDelayOutputTime(long ms);
    void setShieldEntityInput(bool shield);

    // Tests: while held, a finished burst waits for its verdict, and what comes after it waits
    // behind it; released, the verdicts come in order.
    void holdVerdictsForTesting(bool hold);

private:
    using Callback = std::function<void(int, QString)>;
    // How often the watch for owed releases looks whether it is still needed.
    static constexpr long kWatchCheckMs = 100;
    // How long a Stop waits at most for the hook's thread to give back what it held (the verdicts
    // on finished bursts included); the hook is then removed and it goes from the stopping thread.
    static constexpr long kStopWaitMs = 2000;

    ScannerHook();
    // Decide one key or mouse event of the system: true to swallow it.
    bool keyboardProc(const KeyEvent& event);
    bool mouseProc(const MouseEvent& event);
    // The watch for owed releases ends: the hook, which no longer decides, is removed.
    void endWatch();
    // The system refused to remove a hook (or the watch) and keeps it.
    static void forgetRefusedHook(platform::KeyboardHookSource& source);

    static std::atomic<ScannerHook*> m_pInstance;
    static QMutex m_Mutex;

    std::unique_ptr<ScannerCodes> m_codes;
    std::unique_ptr<StoppedHook> m_stopped;
    std::unique_ptr<CodeDelivery> m_delivery;
    std::atomic<bool> m_installed{false};
    std::atomic<bool> m_keyReceived{false};
    std::atomic<bool> m_mouseReceived{false};
    std::atomic<bool> m_shield{false};
    // The stopped hook stays installed as the watch for owed releases; the timer ends it once
    // nothing is owed.
    bool m_watching = false;
    QTimer m_watchCheck;
    // The callback, replaced whole; the current one is taken under the lock and called after it.
    mutable QMutex m_configMutex;
    std::shared_ptr<const Callback> m_callback;
};
