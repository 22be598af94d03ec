// In-memory synthetic input for tests: records every event asked of it, in order, and can hand
// key events on to a fake keyboard hook, the way the system passes synthetic keys through hooks.
#pragma once

#include "../Input.h"
#include "../KeyboardHookSource.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

class KVPLATFORM_EXPORT FakeInput : public Input {
public:
    enum class Kind { KeyDown, KeyUp, MouseMove, ButtonDown, ButtonUp, HookedMouse };
    struct Event {
        Kind kind = Kind::KeyDown;
        int virtualKey = 0;
        std::uintptr_t extraInfo = 0;
        int x = 0;
        int y = 0;
        MouseButton button = MouseButton::Left;
        std::uint32_t mouseMessage = 0;               // HookedMouse: the hook message sent again (a move too)
        std::uint32_t time = 0;                       // HookedMouse: the time stamp sent with it
        std::chrono::steady_clock::time_point sentAt; // when it was recorded
    };

    bool isAvailable() const override;
    bool sendKey(int virtualKey, bool down, std::uintptr_t extraInfo) override;
    bool moveCursor(int x, int y) override;
    bool cursorPosition(int* x, int* y) const override;
    bool sendMouseButton(MouseButton button, bool down) override;
    bool sendMouseEvent(const MouseHookEvent& event, std::uintptr_t extraInfo) override;
    ButtonState buttonState(const MouseHookEvent& event) const override;
    int doubleClickTimeMs() const override;
    std::string keyName(std::uint32_t scanCode, bool extended) const override;

    // What doubleClickTimeMs() answers; 500 until set.
    void setDoubleClickTimeMs(int ms);

    // What buttonState() answers for the button of this button message from now on (the test plays
    // the system's own state of the button); Unknown until set.
    void setButtonState(const MouseHookEvent& ofButton, ButtonState state);

    // While unavailable, nothing is recorded and every send returns false.
    void setAvailable(bool available);
    // While set, an event it answers true for is refused (not recorded, the send returns false).
    void setRefusal(std::function<bool(const Event&)> refuses);
    // Every key event sent is also handed to the sink as a hook record (scan code 0, the injected
    // flag, time 0), outside the fake's lock. Typically FakeKeyboardHookSource::push.
    void setKeySink(std::function<void(const KeyboardHookEvent&)> sink);
    // Every mouse event sent with sendMouseEvent is handed to this sink as its hook record (the
    // injected flag, its time stamp and the extra information given), outside the fake's lock. Typically
    // FakeKeyboardHookSource::pushMouse.
    void setMouseSink(std::function<void(const MouseHookEvent&)> sink);

    std::vector<Event> events() const;
    void clear();

private:
    bool record(const Event& event);

    mutable std::mutex mutex_;
    bool available_ = true;
    int cursorX_ = 0;
    int cursorY_ = 0;
    int doubleClickMs_ = 500;
    ButtonState buttons_[5] = {}; // left, right, middle, the two X buttons
    std::vector<Event> events_;
    std::function<void(const KeyboardHookEvent&)> sink_;
    std::function<void(const MouseHookEvent&)> mouseSink_;
    std::function<bool(const Event&)> refuses_;
};

} // namespace platform
