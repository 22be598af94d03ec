#include "FakeHotKeys.h"

#include <algorithm>

namespace platform {

bool FakeHotKeys::isAvailable() {
    std::lock_guard<std::mutex> lock(mutex_);
    return available_;
}

HotKeyResult FakeHotKeys::registerHotKey(int virtualKey, int modifiers) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Combination combination{virtualKey, modifiers};
    registerCalls_.push_back(combination);
    if (!available_)
        return HotKeyResult::Unavailable;
    if (std::find(registered_.begin(), registered_.end(), combination) != registered_.end())
        return HotKeyResult::Registered;
    if (elsewhere_.count(combination))
        return HotKeyResult::Taken;
    registered_.push_back(combination);
    return HotKeyResult::Registered;
}

void FakeHotKeys::unregisterHotKey(int virtualKey, int modifiers) {
    std::lock_guard<std::mutex> lock(mutex_);
    registered_.erase(std::remove(registered_.begin(), registered_.end(), Combination{virtualKey, modifiers}),
                      registered_.end());
}

void FakeHotKeys::unregisterAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    registered_.clear();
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
