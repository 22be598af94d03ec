#include "SocketRequests.h"

#include "SocketActionCode.h"

#include "model/PayData.h"

void SocketRequests::add(const QString& uuid, int action, QPointer<PayData> payData,
                         std::function<void()> fallback) {
    Entry entry;
    entry.uuid = uuid;
    entry.action = action;
    entry.payData = payData;
    entry.payUuid = payData ? payData->uuid() : QString();
    entry.fallback = std::move(fallback);
    m_entries.append(entry);
    if (action == ACTION_COUPON_STATIC)
        m_latestCoupon = uuid;
}

bool SocketRequests::take(const QString& uuid, int action, Entry* entry) {
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].uuid == uuid && m_entries[i].action == action) {
            *entry = m_entries.takeAt(i);
            return true;
        }
    }
    return false;
}

bool SocketRequests::acknowledge(const QString& uuid) {
    for (Entry& entry : m_entries) {
        if (entry.uuid == uuid) {
            entry.acknowledged = true;
            return true;
        }
    }
    return false;
}

QList<SocketRequests::Entry> SocketRequests::takeAll() {
    QList<Entry> all;
    all.swap(m_entries);
    return all;
}
