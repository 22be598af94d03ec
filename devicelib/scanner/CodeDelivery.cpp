#include "CodeDelivery.h"

#include <QtDebug>

#include <exception>

namespace {
// Room for the codes of a few bursts without growing while the hook hands them on.
constexpr std::size_t kQueueCapacity = 16;
} // namespace

CodeDelivery::CodeDelivery() {
    m_queue.reserve(kQueueCapacity);
    m_thread = std::thread([this] { run(); });
}

CodeDelivery::~CodeDelivery() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void CodeDelivery::deliver(std::shared_ptr<const Callback> callback, int kind, QString code) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(Item{std::move(callback), kind, std::move(code)});
    }
    m_wake.notify_one();
}

void CodeDelivery::run() {
    std::vector<Item> batch;
    batch.reserve(kQueueCapacity);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        batch.swap(m_queue); // the queue keeps a buffer with room
        lock.unlock();
        for (Item& item : batch) {
            try {
                (*item.callback)(item.kind, item.code);
            } catch (const std::exception& e) {
                qCritical() << "ScannerHook: the code's callback failed:" << e.what();
            } catch (...) {
                qCritical() << "ScannerHook: the code's callback failed";
            }
        }
        batch.clear();
        lock.lock();
    }
}
