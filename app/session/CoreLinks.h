#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The entry points that the floating window, its menu, the main window, the hot keys and the
// settings pages call in subsystems they may not include: the pages of the main window (filled by
// their owners) and the shell's logout, exit, scanner set-up, update check and log upload. Each
// owner fills its own links through their setters, once, when the program is assembled
// (app/shell/ProgramAssembly.cpp; InitLogic fills its links when it is made); a setter never
// touches another link, and an empty function leaves the link as it was. Until filled, a call is
// only recorded in unwiredCalls (by its name) and logged. All links are called on the GUI thread.
struct CoreLinks {
    CoreLinks();

    // The one set of links of the program, made on first use and living until the process ends.
    static CoreLinks& instance();

    // The pages of the main window (each checks its own permission).
    std::function<void()> showCheckout;
    std::function<void()> showTradeList;
    std::function<void()> showSettle;
    std::function<void()> showHandover;
    std::function<void()> showSettings;
    // Logout and exit; unconfirmed, each asks first (InitLogic::logout, InitLogic::exitApp).
    std::function<void(bool confirmed)> logout;
    std::function<void(bool confirmed)> exitApp;
    // Reloads the scanner settings and arms the hook again (InitLogic::initScanner).
    std::function<void()> initScanner;
    // The settings page's update check (from this version on, no bound) and log upload.
    std::function<void()> checkUpdate;
    std::function<void()> uploadLog;

    void setShowCheckout(std::function<void()> link);
    void setShowTradeList(std::function<void()> link);
    void setShowSettle(std::function<void()> link);
    void setShowHandover(std::function<void()> link);
    void setShowSettings(std::function<void()> link);
    void setLogout(std::function<void(bool confirmed)> link);
    void setExitApp(std::function<void(bool confirmed)> link);
    void setInitScanner(std::function<void()> link);
    void setCheckUpdate(std::function<void()> link);
    void setUploadLog(std::function<void()> link);

    // Names of the links called while still unfilled, in call order.
    QStringList unwiredCalls;

private:
    void recordUnwired(const char* name);
};
