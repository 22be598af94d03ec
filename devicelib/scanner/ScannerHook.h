#pragma once

#include "kvdevicelib_global.h"

#include "ScannerCodes.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// The process-wide low-level keyboard hook that tells a barcode scanner's bursts from typing.
//
// Top-row digit keys are held back while they may be a scanner burst (ScannerCodes). A burst ended
// by an Enter key-up whose digits exactly match one of the patterns is swallowed whole and its
// code handed to the callback, as callback(0, digits), on a thread of Qt's global pool. Everything
// else reaches the foreground program: unheld keys pass at once, held keys are given back as
// synthetic keys. The shield swallows every physical key (synthetic keys still pass) while the
// program replays its own input into the foreground program.
//
// Arm it in this order: setMatchString, setCallback, setDelayInputTime, Start. The instance lives
// on the thread that first asks for it; Start, Stop and the destructor are called there, and that
// thread runs the hook and an event loop (the GUI thread): keys held through a silence are given
// back from its event loop. The setters may be called from any thread. Shield, patterns, callback
// and delays keep their values across Stop and Start.
class KVDEVICELIB_EXPORT ScannerHook : public QObject {
    Q_OBJECT
public:
    static ScannerHook* getInstance();
    // Removes the hook, stops the timing worker and clears the instance, so that a later
    // getInstance() makes a new one.
    ~ScannerHook() override;

    // Removes a hook that is still installed and installs it again; false when the system refuses.
    bool Start();
    // Removes the hook; true also when none was installed. Held keys are not touched.
    bool Stop();
    bool isStarted() const;

    void setCallback(std::function<void(int, QString)> callback);
    // Regular expressions (QRegExp syntax, case-sensitive) a finished burst's digits must match in
    // full. With none, no burst counts as a code. An invalid pattern never matches.
    void setMatchString(QList<QString> patterns);
    void setDelayInputTime(long ms);
    void setDelayOutputTime(long ms);
    void setShieldEntityInput(bool shield);

private:
    ScannerHook();
    // Decides one key of the system: true to swallow it.
    bool keyboardProc(const KeyEvent& event);
    bool matches(const QString& text) const;
    void runCallback(int kind, const QString& code) const;

    static std::atomic<ScannerHook*> m_pInstance;
    static QMutex m_Mutex;

    std::unique_ptr<ScannerCodes> m_codes;
    bool m_installed = false; // the hook's thread only
    std::atomic<bool> m_shield{false};
    mutable QMutex m_configMutex; // guards the patterns and the callback
    QList<QString> m_matchList;
    std::function<void(int, QString)> m_callback;
};
