#include "FakeInput.h"

#include "../ScanCodes.h"

namespace platform {

namespace {
// The button of a button message: left, right, middle, first X, second X; -1 for another message.
int buttonOf(const MouseHookEvent& event) {
    switch (event.message) {
    case mousemsg::LeftButtonDown:
    case mousemsg::LeftButtonUp:
        return 0;
    case mousemsg::RightButtonDown:
    case mousemsg::RightButtonUp:
        return 1;
    case mousemsg::MiddleButtonDown:
    case mousemsg::MiddleButtonUp:
        return 2;
    case mousemsg::XButtonDown:
    case mousemsg::XButtonUp:
        return (event.mouseData >> 16) == 2 ? 4 : 3;
    default:
        return -1;
    }
}
} // namespace

bool FakeInput::isAvailable() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return available_;
}

bool FakeInput::record(const Event& event) {
    std::function<bool(const Event&)> refuses;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        refuses = refuses_;
    }
    if (refuses && refuses(event))
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!available_)
        return false;
    events_.push_back(event);
    events_.back().sentAt = std::chrono::steady_clock::now();
    if (event.kind == Kind::MouseMove) {
        cursorX_ = event.x;
        cursorY_ = event.y;
    }
    return true;
}

bool FakeInput::sendKey(int virtualKey, bool down, std::uintptr_t extraInfo) {
    Event event;
    event.kind = down ? Kind::KeyDown : Kind::KeyUp;
    event.virtualKey = virtualKey & 0xff;
    event.extraInfo = extraInfo;
    if (!record(event))
        return false;
    std::function<void(const KeyboardHookEvent&)> sink;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sink = sink_;
    }
    if (sink) {
        KeyboardHookEvent hooked;
        hooked.vkCode = static_cast<std::uint32_t>(event.virtualKey);
        hooked.flags = keyflag::Injected | (down ? 0u : keyflag::Up);
        hooked.dwExtraInfo = extraInfo;
        hooked.message = down ? keymsg::KeyDown : keymsg::KeyUp;
        sink(hooked);
    }
    return true;
}

bool FakeInput::moveCursor(int x, int y) {
    Event event;
    event.kind = Kind::MouseMove;
    event.x = x;
    event.y = y;
    return record(event);
}

bool FakeInput::cursorPosition(int* x, int* y) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!available_)
        return false;
    if (x)
        *x = cursorX_;
    if (y)
        *y = cursorY_;
    return true;
}

bool FakeInput::sendMouseButton(MouseButton button, bool down) {
    Event event;
    event.kind = down ? Kind::ButtonDown : Kind::ButtonUp;
    event.button = button;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        event.x = cursorX_;
        event.y = cursorY_;
    }
    return record(event);
}

bool FakeInput::sendMouseEvent(const MouseHookEvent& hooked, std::uintptr_t extraInfo) {
    if (hooked.message != mousemsg::Move && !mousemsg::isButtonOrWheel(hooked.message))
        return false;
    Event event;
    event.kind = Kind::HookedMouse;
    event.mouseMessage = hooked.message;
    event.x = hooked.x;
    event.y = hooked.y;
    event.extraInfo = extraInfo;
    event.time = hooked.time;
    if (!record(event))
        return false;
    std::function<void(const MouseHookEvent&)> sink;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cursorX_ = hooked.x;
        cursorY_ = hooked.y;
        sink = mouseSink_;
    }
    if (sink) {
        MouseHookEvent again = hooked;
        again.flags = mouseflag::Injected;
        again.dwExtraInfo = extraInfo;
        sink(again);
    }
    return true;
}

ButtonState FakeInput::buttonState(const MouseHookEvent& event) const {
    const int button = buttonOf(event);
    std::lock_guard<std::mutex> lock(mutex_);
    return button < 0 ? ButtonState::Unknown : buttons_[button];
}

void FakeInput::setButtonState(const MouseHookEvent& ofButton, ButtonState state) {
    const int button = buttonOf(ofButton);
    std::lock_guard<std::mutex> lock(mutex_);
    if (button >= 0)
        buttons_[button] = state;
}

int FakeInput::doubleClickTimeMs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return doubleClickMs_;
}

void FakeInput::setDoubleClickTimeMs(int ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    doubleClickMs_ = ms;
}

std::string FakeInput::keyName(std::uint32_t scanCode, bool extended) const {
    return scanCodeKeyName(scanCode, extended);
}

void FakeInput::setAvailable(bool available) {
    std::lock_guard<std::mutex> lock(mutex_);
    available_ = available;
}

void FakeInput::setKeySink(std::function<void(const KeyboardHookEvent&)> sink) {
    std::lock_guard<std::mutex> lock(mutex_);
    sink_ = std::move(sink);
}

void FakeInput::setRefusal(std::function<bool(const Event&)> refuses) {
    std::lock_guard<std::mutex> lock(mutex_);
    refuses_ = std::move(refuses);
}

void FakeInput::setMouseSink(std::function<void(const MouseHookEvent&)> sink) {
    std::lock_guard<std::mutex> lock(mutex_);
    mouseSink_ = std::move(sink);
}

std::vector<FakeInput::Event> FakeInput::events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

void FakeInput::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
}

} // namespace platform
