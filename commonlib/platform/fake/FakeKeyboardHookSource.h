// In-memory keyboard hook for tests. Tests push key events (and mouse events) into the stream; the
// fake hands each to the installed callback (a mouse event to the mouse callback, when one was
// installed) and records whether it was swallowed or passed on to the windows.
//
// Like the system's input stream, events are delivered one at a time in the order they entered:
// an event pushed while another is being delivered (from inside the callback, or from another
// thread such as a synthetic key) waits in line and is delivered by the thread already delivering,
// after the current one. Tasks posted to the hook's thread wait in the same line: the delivering
// thread plays the hook's thread.
//
// An event pushed from outside the delivering thread (a test's hand, or a synthetic key sent while
// the hook's thread delivers something else) returns once the hook has had it, and whatever was in
// line with it: what a test reads next is what the windows got by then. One pushed from inside a
// callback or a task returns at once and is delivered next, as the delivering thread never waits
// for itself. Posted tasks never wait.
#pragma once

#include "../KeyboardHookSource.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class KVPLATFORM_EXPORT FakeKeyboardHookSource : public KeyboardHookSource {
public:
    struct Delivery {
        KeyboardHookEvent event; // a key, unless isMouse
        MouseHookEvent mouse;    // a mouse event, when isMouse
        bool isMouse = false;
        bool swallowed = false;
    };

    using KeyboardHookSource::install;
    bool install(KeyboardHookCallback callback, MouseHookCallback mouseCallback) override;
    bool remove() override;
    bool isInstalled() const override;
    bool isMouseInstalled() const override;
    bool renewMouseHook() override;
    bool post(std::function<void()> task) override;

    // Scripted failures: install refuses (nothing installed); remove refuses (the hook stays).
    void setInstallFails(bool fails);
    void setRemoveFails(bool fails);
    // The system refuses the mouse hook: an install with a mouse callback puts the keyboard hook in
    // alone (mouse events pass without reaching the mouse callback), and a renewal fails.
    void setMouseInstallFails(bool fails);
    // The system dropped the hook: it still counts as installed, but events pass without
    // reaching the callback. A new install ends it.
    void setDropped(bool dropped);
    // The system dropped the mouse hook alone: keys still reach their callback, mouse events pass
    // without reaching the mouse callback. A new install or a renewal of the mouse hook ends it.
    void setMouseDropped(bool dropped);
    int installCount() const;
    // How often the mouse hook was installed anew alone.
    int mouseRenewCount() const;

    void push(const KeyboardHookEvent& event);
    // A physical key: scan code 0, no extra information, key-down or key-up message.
    void pushKey(int virtualKey, bool down, std::uint32_t time);
    // A mouse event, in line with the keys.
    void pushMouse(const MouseHookEvent& event);

    // Every delivered event (keys and mouse) in delivery order, with the callback's answer.
    std::vector<Delivery> deliveries() const;
    // The key events the windows received (not swallowed), in order.
    std::vector<KeyboardHookEvent> passed() const;
    // True when nothing is queued or being delivered.
    bool isIdle() const;
    void clearRecords();

private:
    struct Item {
        KeyboardHookEvent event;
        MouseHookEvent mouse;
        bool isMouse = false;
        std::function<void()> task; // a posted task instead of an event
    };
    void enqueue(Item item);

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::shared_ptr<KeyboardHookCallback> callback_;
    std::shared_ptr<MouseHookCallback> mouseCallback_;
    bool installFails_ = false;
    bool removeFails_ = false;
    bool mouseInstallFails_ = false;
    bool mouseRefused_ = false; // the installed hook's mouse side was refused
    bool dropped_ = false;      // keys
    bool mouseDropped_ = false; // mouse events
    int installCount_ = 0;
    int mouseRenewCount_ = 0;
    std::deque<Item> queue_;
    bool delivering_ = false;
    std::thread::id deliveringThread_;
    // Counts the delivering runs that ended: an event queued during a run is delivered by its end.
    std::uint64_t runsEnded_ = 0;
    std::vector<Delivery> deliveries_;
};

} // namespace platform
