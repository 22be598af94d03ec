#include "FakeHotKeys.h"

#include <algorithm>

namespace platform {

bool FakeHotKeys::isAvailable() {
    std::lock_guard<std::mutex> lock(mutex_);
    return available_;
}

HotKeyResult FakeHotKeys::registerHotKey(int virtualKey, int modifiers) {
    HotKeyResult result = HotKeyResult::Registered;
    std::function<void(bool, int, int)> observer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        observer = observer_;
        const Combination combination{virtualKey, modifiers};
        registerCalls_.push_back(combination);
        if (!available_)
            result = HotKeyResult::Unavailable;
        else if (std::find(registered_.begin(), registered_.end(), combination) != registered_.end())
            result = HotKeyResult::Registered;
        else if (elsewhere_.count(combination))
            result = HotKeyResult::Taken;
        else
            registered_.push_back(combination);
    }
    if (observer)
        observer(true, virtualKey, modifiers);
    return result;
}

void FakeHotKeys::unregisterHotKey(int virtualKey, int modifiers) {
    std::function<void(bool, int, int)> observer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found =
            std::find(registered_.begin(), registered_.end(), Combination{virtualKey, modifiers});
        if (found == registered_.end())
            return;
        registered_.erase(found);
        observer = observer_;
    }
    if (observer)
        observer(false, virtualKey, modifiers);
}

void FakeHotKeys::unregisterAll() {
    std::vector<Combination> released;
    std::function<void(bool, int, int)> observer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released.swap(registered_);
        observer = observer_;
    }
    if (observer) {
        for (const Combination& combination : released)
            observer(false, combination.first, combination.second);
    }
}

void FakeHotKeys::setObserver(std::function<void(bool registering, int virtualKey, int modifiers)> observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    observer_ = std::move(observer);
}

void FakeHotKeys::setCallback(HotKeyCallback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    callback_ = std::move(callback);
}

bool FakeHotKeys::handleNativeMessage(const void* message) {
    const auto* native = static_cast<const Message*>(message);
    if (!native || native->message != kHotKeyMessage)
        return false;
    return press(native->virtualKey, native->modifiers);
}

void FakeHotKeys::setAvailable(bool available) {
    std::lock_guard<std::mutex> lock(mutex_);
    available_ = available;
    if (!available_)
        registered_.clear();
}

void FakeHotKeys::holdElsewhere(int virtualKey, int modifiers) {
    std::lock_guard<std::mutex> lock(mutex_);
    elsewhere_.insert({virtualKey, modifiers});
}

void FakeHotKeys::releaseElsewhere(int virtualKey, int modifiers) {
    std::lock_guard<std::mutex> lock(mutex_);
    elsewhere_.erase({virtualKey, modifiers});
}

bool FakeHotKeys::press(int virtualKey, int modifiers) {
    HotKeyCallback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const Combination combination{virtualKey, modifiers};
        if (std::find(registered_.begin(), registered_.end(), combination) == registered_.end())
            return false;
        callback = callback_; // the callback may register or unregister while it runs
    }
    if (callback)
        callback(virtualKey, modifiers);
    return true;
}

bool FakeHotKeys::isRegistered(int virtualKey, int modifiers) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(registered_.begin(), registered_.end(), Combination{virtualKey, modifiers}) !=
           registered_.end();
}

std::vector<FakeHotKeys::Combination> FakeHotKeys::registered() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return registered_;
}

std::vector<FakeHotKeys::Combination> FakeHotKeys::registerCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return registerCalls_;
}

} // namespace platform
