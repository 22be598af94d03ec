#include "FakeKeyboardHookSource.h"

namespace platform {

bool FakeKeyboardHookSource::install(KeyboardHookCallback callback, MouseHookCallback mouseCallback) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The hook installed before is forgotten, and the tasks posted to it with it.
    callback_.reset();
    mouseCallback_.reset();
    dropped_ = false;
    mouseDropped_ = false;
    mouseRefused_ = false;
    for (auto it = queue_.begin(); it != queue_.end();)
        it = it->task ? queue_.erase(it) : it + 1;
    if (installFails_ || !callback)
        return false;
    callback_ = std::make_shared<KeyboardHookCallback>(std::move(callback));
    if (mouseCallback) {
        mouseCallback_ = std::make_shared<MouseHookCallback>(std::move(mouseCallback));
        mouseRefused_ = mouseInstallFails_;
    }
    ++installCount_;
    return true;
}

bool FakeKeyboardHookSource::remove() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!callback_)
        return true;
    if (removeFails_)
        return false;
    callback_.reset();
    mouseCallback_.reset();
    dropped_ = false;
    mouseDropped_ = false;
    mouseRefused_ = false;
    for (auto it = queue_.begin(); it != queue_.end();)
        it = it->task ? queue_.erase(it) : it + 1;
    // A callback running on another thread finishes before the hook is gone.
    if (deliveringThread_ != std::this_thread::get_id())
        idle_.wait(lock, [this] { return !delivering_; });
    return true;
}

bool FakeKeyboardHookSource::isInstalled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return callback_ != nullptr;
}

bool FakeKeyboardHookSource::isMouseInstalled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return callback_ && mouseCallback_ && !mouseRefused_;
}

bool FakeKeyboardHookSource::renewMouseHook() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!callback_ || !mouseCallback_ || mouseInstallFails_)
        return false;
    // Between two events, as the hook's thread does it: the next mouse event reaches the callback.
    mouseDropped_ = false;
    mouseRefused_ = false;
    ++mouseRenewCount_;
    return true;
}

bool FakeKeyboardHookSource::post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!callback_ || !task)
            return false;
    }
    Item item;
    item.task = std::move(task);
    enqueue(std::move(item));
    return true;
}

void FakeKeyboardHookSource::setInstallFails(bool fails) {
    std::lock_guard<std::mutex> lock(mutex_);
    installFails_ = fails;
}

void FakeKeyboardHookSource::setRemoveFails(bool fails) {
    std::lock_guard<std::mutex> lock(mutex_);
    removeFails_ = fails;
}

void FakeKeyboardHookSource::setMouseInstallFails(bool fails) {
    std::lock_guard<std::mutex> lock(mutex_);
    mouseInstallFails_ = fails;
}

void FakeKeyboardHookSource::setDropped(bool dropped) {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped_ = dropped;
    mouseDropped_ = dropped;
}

void FakeKeyboardHookSource::setMouseDropped(bool dropped) {
    std::lock_guard<std::mutex> lock(mutex_);
    mouseDropped_ = dropped;
}

int FakeKeyboardHookSource::installCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return installCount_;
}

int FakeKeyboardHookSource::mouseRenewCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mouseRenewCount_;
}

void FakeKeyboardHookSource::push(const KeyboardHookEvent& event) {
    Item item;
    item.event = event;
    enqueue(std::move(item));
}

void FakeKeyboardHookSource::enqueue(Item item) {
    const bool isEvent = !item.task;
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.push_back(std::move(item));
    if (delivering_) {
        // The run under way delivers an event before it ends. The thread delivering never waits
        // for itself.
        if (isEvent && deliveringThread_ != std::this_thread::get_id()) {
            const std::uint64_t run = runsEnded_;
            idle_.wait(lock, [this, run] { return runsEnded_ != run; });
        }
        return;
    }
    delivering_ = true;
    deliveringThread_ = std::this_thread::get_id();
    while (!queue_.empty()) {
        Item next = std::move(queue_.front());
        queue_.pop_front();
        if (next.task) {
            lock.unlock();
            next.task();
            lock.lock();
            continue;
        }
        bool swallowed = false;
        if (next.isMouse) {
            std::shared_ptr<MouseHookCallback> callback =
                mouseDropped_ || mouseRefused_ ? nullptr : mouseCallback_;
            lock.unlock();
            swallowed = callback ? (*callback)(next.mouse) : false;
        } else {
            std::shared_ptr<KeyboardHookCallback> callback = dropped_ ? nullptr : callback_;
            lock.unlock();
            swallowed = callback ? (*callback)(next.event) : false;
        }
        lock.lock();
        Delivery delivery;
        delivery.event = next.event;
        delivery.mouse = next.mouse;
        delivery.isMouse = next.isMouse;
        delivery.swallowed = swallowed;
        deliveries_.push_back(delivery);
    }
    delivering_ = false;
    deliveringThread_ = std::thread::id();
    ++runsEnded_;
    lock.unlock();
    idle_.notify_all();
}

void FakeKeyboardHookSource::pushKey(int virtualKey, bool down, std::uint32_t time) {
    KeyboardHookEvent event;
    event.vkCode = static_cast<std::uint32_t>(virtualKey);
    event.time = time;
    event.flags = down ? 0u : keyflag::Up;
    event.message = down ? keymsg::KeyDown : keymsg::KeyUp;
    push(event);
}

void FakeKeyboardHookSource::pushMouse(const MouseHookEvent& event) {
    Item item;
    item.mouse = event;
    item.isMouse = true;
    enqueue(std::move(item));
}

std::vector<FakeKeyboardHookSource::Delivery> FakeKeyboardHookSource::deliveries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return deliveries_;
}

std::vector<KeyboardHookEvent> FakeKeyboardHookSource::passed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<KeyboardHookEvent> result;
    for (const Delivery& delivery : deliveries_) {
        if (!delivery.swallowed && !delivery.isMouse)
            result.push_back(delivery.event);
    }
    return result;
}

bool FakeKeyboardHookSource::isIdle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !delivering_ && queue_.empty();
}

void FakeKeyboardHookSource::clearRecords() {
    std::lock_guard<std::mutex> lock(mutex_);
    deliveries_.clear();
}

} // namespace platform
