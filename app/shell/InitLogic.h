#pragma once

#include "session/CoreLinks.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class SettingScan;

// Turns a successful login into running services and takes them down again: the shared
// settings, the floating window, the scanner hook (with its keep-alive timer), amount capture,
// hot keys and the websocket; logout and exit, each asking first when not confirmed. It also
// carries the start-up work of the login window: the start-up log line, the start-up task
// (device code, desk code, clean-up of old log files) and the voice player's error report.
//
// One instance, made on first use, living until the process ends. Everything runs on the GUI
// thread, except deviceCode() (any thread) and the start-up task (a pool thread).
class InitLogic : public QObject {
    Q_OBJECT
public:
    static InitLogic* getInstance();

    // After the request layer stored a new login: settings, floating window, scanner, capture,
    // hot keys, websocket, in that order.
    static void initAfterLogin();
    // Creates and loads each shared settings object that CacheManage does not hold yet (a second
    // login keeps the ones it has, as the settings pages left them), then shows or hides the tray
    // icon as the system settings say.
    static void initSettings();
    // Makes sure the payment controller exists, reloads the scanner settings from "config.ini" and
    // arms the hook: at once, or through the keep-alive timer when keep-alive mode is on. Called
    // after login and by the scan settings page after a save.
    void initScanner();
    // Applies the scanner settings to the hook once (the keep-alive timer's tick): armed while a
    // cashier is logged in, scanning is on and the delay is above 0; stopped otherwise. Arming
    // installs the hook anew unless it received a key since the last refresh.
    void refreshScanner();

    // Ends the login; unconfirmed, it asks "是否确认退出帐号？" first. Closes every dialog, the
    // message dialogs and the loading dialog, stops the polls of pending payments, hot keys, capture, the
    // scanner and its keep-alive, closes the floating window, fails the requests waiting for a token, clears
    // the logged-in state, closes the websocket without reconnecting and shows the login window.
    static void logout(bool confirmed);
    // Ends the program; unconfirmed, it asks "是否确认退出程序？" first. Removes the scanner hook
    // and the tray icon, closes the websocket and leaves the event loop; the start-up function
    // then gives queued work a moment and ends the process.
    static void exitApp(bool confirmed);
    // Hides the current form and shows the login window (made on first use).
    static void showLoginForm();
    // True once exitApp has gone ahead.
    static bool isExiting();

    // Once per process, from the login window: the start-up log line, the start-up task on the
    // pool and the voice player's error report. Later calls do nothing.
    static void logStartup();
    // The start-up task: the device code, the desk code when a cashier is logged in (asked on
    // the GUI thread), and the deletion of log files and crash files older than a week.
    static void runStartupTask();
    // What the voice player's errors become: "语音播报出错：" + error, as a toast and a log line.
    static void reportVoiceError(const QString& error);

    // The terminal's device code: computed once, by the first caller on any thread; every
    // caller gets the same text.
    static QString deviceCode();

    // The entry points of later subsystems (CoreLinks::instance()); logout, exitApp and
    // initScanner are filled by this class when it is made.
    CoreLinks& links;
    // The scanner settings, owned here for the life of the process.
    QPointer<SettingScan> settingScan;
    // The keep-alive timer; made on first need.
    QPointer<QTimer> keepAliveTimer;

private:
    InitLogic();

    QStringList m_matchList;
};
