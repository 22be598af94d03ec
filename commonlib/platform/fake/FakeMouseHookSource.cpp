#include "FakeMouseHookSource.h"

namespace platform {

bool FakeMouseHookSource::install(MouseHookCallback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls.push_back("install");
    installed_ = false;
    callback_ = nullptr;
    if (refuseInstall)
        return false;
    callback_ = std::move(callback);
    installed_ = true;
    return true;
}

bool FakeMouseHookSource::remove() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls.push_back("remove");
    if (!installed_)
        return true;
    if (refuseRemove)
        return false;
    installed_ = false;
    callback_ = nullptr;
    return true;
}

bool FakeMouseHookSource::isInstalled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return installed_;
}

bool FakeMouseHookSource::send(const MouseHookEvent& event) {
    MouseHookCallback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!installed_ || !callback_)
            return false;
        callback = callback_; // the callback may remove the hook while it runs
    }
    return callback(event);
}

bool FakeMouseHookSource::send(std::uint32_t message, int x, int y) {
    MouseHookEvent event;
    event.message = message;
    event.x = x;
    event.y = y;
    return send(event);
}

} // namespace platform
