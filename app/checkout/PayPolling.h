#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QTimer;

// The polls of pending payments: one repeating timer per payment, keyed by the payment's request
// identifier (PayData::uuid). Each tick asks for the trade's state silently; the tick numbered
// PayTimings::pollQueries sends the final query (with the loading text, under the same uuid) and
// ends the poll. A tick while nobody is logged in asks nothing and is not counted: a poll that
// outlasts a logout asks the rest of its queries after the next login. GUI thread only.
class PayPolling : public QObject {
    Q_OBJECT
public:
    // Sends one status query: (tradeId, payType, polling, uuid); polling is false for the final
    // query. By default HttpAction::queryTrade without the status-check flag.
    using Query =
        std::function<void(qint64 tradeId, const QString& payType, bool polling, const QString& uuid)>;

    explicit PayPolling(QObject* parent = nullptr);
    ~PayPolling() override;

    // Starts polling the payment; a poll already running for the uuid is stopped and replaced.
    void start(const QString& uuid, qint64 tradeId, const QString& payType);
    // Stops and deletes the poll of the uuid; false when none runs.
    bool stop(const QString& uuid);
    bool isPolling(const QString& uuid) const { return timers.contains(uuid); }
    // True, once, for the answer of a poll's final query (the poll has ended by then).
    bool takeFinalAnswer(const QString& uuid);
    // Stops every poll and forgets the final queries under way (logout).
    void stopAll();
    int count() const { return timers.size(); }

    void setQuery(Query query);

    // The running polls. A timer carries the properties "checkPayStatusCount" (number of the next
    // query, from 1), "tradeId", "payType" and "uuid".
    QHash<QString, QTimer*> timers;

private:
    void tick(QTimer* timer);

    Query m_query;
    // Polls whose final query is under way.
    QSet<QString> m_finals;
};
