#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Hands the scanner's codes to the caller's callback on a thread of its own, one at a time and in
// the order they were scanned. The thread lives as long as the object, so a code never waits for
// a thread of a pool that service requests may hold for many seconds, and handing one on costs
// the hook only a short lock. Codes not yet handed on when the object goes are dropped.
class CodeDelivery {
public:
    using Callback = std::function<void(int, QString)>;

    CodeDelivery();
    ~CodeDelivery();
    CodeDelivery(const CodeDelivery&) = delete;
    CodeDelivery& operator=(const CodeDelivery&) = delete;

    // Queues callback(kind, code) and returns at once.
    void deliver(std::shared_ptr<const Callback> callback, int kind, QString code);

private:
    struct Item {
        std::shared_ptr<const Callback> callback;
        int kind = 0;
        QString code;
    };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Item> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};
