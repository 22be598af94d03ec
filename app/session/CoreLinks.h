#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The entry points of later subsystems that the application core calls: the pages of the main
// window. Each owner fills
// its own link through its setter, once, when the program is assembled (app/shell/ProgramAssembly.cpp); a
// setter never touches another link, and an empty function leaves the link as it was. Until filled, a call is
// only recorded in unwiredCalls (by its name) and logged, and the fallback result is returned. All links are
// called on the GUI thread.
struct CoreLinks {
    CoreLinks();

    // The pages of the main window (each checks its own permission).
    std::function<void()> showCheckout;
    std::function<void()> showTradeList;
    std::function<void()> showSettle;
    std::function<void()> showHandover;
    std::function<void()> showSettings;

    void setShowCheckout(std::function<void()> link);
    void setShowTradeList(std::function<void()> link);
    void setShowSettle(std::function<void()> link);
    void setShowHandover(std::function<void()> link);
    void setShowSettings(std::function<void()> link);

    // Names of the links called while still unfilled, in call order.
    QStringList unwiredCalls;

private:
    void recordUnwired(const char* name);
};
