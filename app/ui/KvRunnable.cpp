#include "KvRunnable.h"

KvRunnable::KvRunnable(std::function<void()> task) : m_task(std::move(task)) {
    setAutoDelete(true);
}

void KvRunnable::run() {
    if (m_task) {
        m_task();
    }
}
