#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

// The instance held in slot, made by make() on the first call (under a mutex, checked again
// inside it). For the program's singletons: T::getInstance() { return lazyInstance(s_slot, [] {
// return new T(); }); } (the lambda, written inside T, may use T's private constructor).
template <class T, class Make> T* lazyInstance(std::atomic<T*>& slot, Make make) {
    T* instance = slot.load(std::memory_order_acquire);
    if (instance)
        return instance;
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    instance = slot.load(std::memory_order_relaxed);
    if (!instance) {
        instance = make();
        slot.store(instance, std::memory_order_release);
    }
    return instance;
}
