#include "CoreLinks.h"

#include <QtDebug>

namespace {

// Fills a link unless the new function is empty.
template <class Fn> void fill(Fn& link, Fn value) {
    if (value)
        link = std::move(value);
}

} // namespace

CoreLinks& CoreLinks::instance() {
    // Never deleted, like the singletons that call it.
    static CoreLinks* links = new CoreLinks();
    return *links;
}

CoreLinks::CoreLinks() {
    showCheckout = [this]() { recordUnwired("showCheckout"); };
    showTradeList = [this]() { recordUnwired("showTradeList"); };
    showSettle = [this]() { recordUnwired("showSettle"); };
    showHandover = [this]() { recordUnwired("showHandover"); };
    showSettings = [this]() { recordUnwired("showSettings"); };
    logout = [this](bool) { recordUnwired("logout"); };
    exitApp = [this](bool) { recordUnwired("exitApp"); };
    initScanner = [this]() { recordUnwired("initScanner"); };
    checkUpdate = [this]() { recordUnwired("checkUpdate"); };
    uploadLog = [this]() { recordUnwired("uploadLog"); };
}

void CoreLinks::setShowCheckout(std::function<void()> link) {
    fill(showCheckout, std::move(link));
}

void CoreLinks::setShowTradeList(std::function<void()> link) {
    fill(showTradeList, std::move(link));
}

void CoreLinks::setShowSettle(std::function<void()> link) {
    fill(showSettle, std::move(link));
}

void CoreLinks::setShowHandover(std::function<void()> link) {
    fill(showHandover, std::move(link));
}

void CoreLinks::setShowSettings(std::function<void()> link) {
    fill(showSettings, std::move(link));
}

void CoreLinks::setLogout(std::function<void(bool confirmed)> link) {
    fill(logout, std::move(link));
}

void CoreLinks::setExitApp(std::function<void(bool confirmed)> link) {
    fill(exitApp, std::move(link));
}

void CoreLinks::setInitScanner(std::function<void()> link) {
    fill(initScanner, std::move(link));
}

void CoreLinks::setCheckUpdate(std::function<void()> link) {
    fill(checkUpdate, std::move(link));
}

void CoreLinks::setUploadLog(std::function<void()> link) {
    fill(uploadLog, std::move(link));
}

void CoreLinks::recordUnwired(const char* name) {
    unwiredCalls.append(QString::fromLatin1(name));
    qInfo().noquote() << "core: not wired yet:" << name;
}
