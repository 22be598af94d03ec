#include "CoreLinks.h"

#include <QtDebug>

namespace {

// Fills a link unless the new function is empty.
template <class Fn> void fill(Fn& link, Fn value) {
    if (value)
        link = std::move(value);
}

} // namespace

CoreLinks::CoreLinks() {
    showCheckout = [this]() { recordUnwired("showCheckout"); };
    showTradeList = [this]() { recordUnwired("showTradeList"); };
    showSettle = [this]() { recordUnwired("showSettle"); };
    showHandover = [this]() { recordUnwired("showHandover"); };
    showSettings = [this]() { recordUnwired("showSettings"); };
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

void CoreLinks::recordUnwired(const char* name) {
    unwiredCalls.append(QString::fromLatin1(name));
    qInfo().noquote() << "core: not wired yet:" << name;
}
