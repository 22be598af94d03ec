#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class PayData;

// The requests sent over the websocket that still wait for their answer, each under the uuid of
// its envelope, in the order they were sent. Every answer (result, refusal, acknowledgement) is
// matched to its own request by uuid, so an answer to one request never settles another.
class SocketRequests {
public:
    struct Entry {
        QString uuid;
        int action = 0;
        QPointer<PayData> payData;
        // The payment's request identifier when it was sent (PayData::uuid then).
        QString payUuid;
        // Runs when the link fails before the answer: the request is then the caller's again.
        std::function<void()> fallback;
        // The service has taken the request (1008); its answer may still be lost with the link.
        bool acknowledged = false;
    };

    void add(const QString& uuid, int action, QPointer<PayData> payData, std::function<void()> fallback);
    // Removes the request of uuid with the given action into *entry; false when there is none.
    bool take(const QString& uuid, int action, Entry* entry);
    // Marks the request of uuid acknowledged; false when there is none.
    bool acknowledge(const QString& uuid);
    // Whether uuid is the newest discount calculation sent: an older one's answer is stale.
    bool isLatestCoupon(const QString& uuid) const { return !uuid.isEmpty() && uuid == m_latestCoupon; }
    // Every waiting request, oldest first; the table is empty afterwards.
    QList<Entry> takeAll();
    int size() const { return m_entries.size(); }

private:
    QList<Entry> m_entries;
    QString m_latestCoupon;
};
