#include "PayPolling.h"

#include "PayTimings.h"

#include "service/HttpAction.h"
#include "service/SessionCache.h"

#include <QTimer>

namespace {
const char* const kCount = "checkPayStatusCount";
const char* const kTradeId = "tradeId";
const char* const kPayType = "payType";
const char* const kUuid = "uuid";
// Set while the poll waits for a login (logged once).
const char* const kWaitsForLogin = "waitsForLogin";
} // namespace

PayPolling::PayPolling(QObject* parent) : QObject(parent) {
    m_query = [](qint64 tradeId, const QString& payType, bool polling, const QString& uuid) {
        HttpAction::getInstance()->queryTrade(tradeId, payType, false, polling, uuid);
    };
}

PayPolling::~PayPolling() {
    stopAll();
}

void PayPolling::setQuery(Query query) {
    if (query)
        m_query = std::move(query);
}

void PayPolling::start(const QString& uuid, qint64 tradeId, const QString& payType) {
    stop(uuid);
    m_finals.remove(uuid);
    auto* timer = new QTimer();
    timer->setProperty(kCount, 1);
    timer->setProperty(kTradeId, QVariant::fromValue<qlonglong>(tradeId));
    timer->setProperty(kPayType, payType);
    timer->setProperty(kUuid, uuid);
    connect(timer, &QTimer::timeout, this, [this, timer]() { tick(timer); });
    timers.insert(uuid, timer);
    timer->start(PayTimings::current().pollIntervalMs);
}

bool PayPolling::stop(const QString& uuid) {
    QTimer* timer = timers.take(uuid);
    if (!timer)
        return false;
    timer->stop();
    // A stop from inside the timer's own tick must not delete it under its feet.
    timer->deleteLater();
    return true;
}

bool PayPolling::takeFinalAnswer(const QString& uuid) {
    return !uuid.isEmpty() && m_finals.remove(uuid);
}

void PayPolling::stopAll() {
    const QList<QString> uuids = timers.keys();
    for (const QString& uuid : uuids)
        stop(uuid);
    m_finals.clear();
}

void PayPolling::tick(QTimer* timer) {
    const int count = timer->property(kCount).toInt();
    const qint64 tradeId = timer->property(kTradeId).toLongLong();
    const QString payType = timer->property(kPayType).toString();
    const QString uuid = timer->property(kUuid).toString();
    // Between a logout and the next login a query would be refused as an expired login (and log
    // out the login window): the tick passes without one and does not count, so the poll asks
    // its remaining queries, the final one included, once somebody is logged in again.
    if (!SessionCache::isLoggedIn()) {
        if (!timer->property(kWaitsForLogin).toBool()) {
            timer->setProperty(kWaitsForLogin, true);
            qInfo("checkout: no login; the poll of trade %lld asks again after the next login",
                  static_cast<long long>(tradeId));
        }
        return;
    }
    if (timer->property(kWaitsForLogin).toBool()) {
        timer->setProperty(kWaitsForLogin, false);
        qInfo("checkout: the poll of trade %lld asks again (query %d)", static_cast<long long>(tradeId),
              count);
    }
    if (count < PayTimings::current().pollQueries) {
        timer->setProperty(kCount, count + 1);
        m_query(tradeId, payType, true, uuid);
        return;
    }
    // The last query of this poll: shown with the loading text, under the payment's uuid so that
    // its answer reaches only this payment.
    timer->stop();
    if (timers.value(uuid) == timer)
        timers.remove(uuid);
    timer->deleteLater();
    m_finals.insert(uuid);
    m_query(tradeId, payType, false, uuid);
}
