// The system-wide stream of low-level keyboard events, before any window sees them.
//
// One callback receives every key event of the session (physical and synthetic) and answers
// whether the event is swallowed (true: no window receives it) or passed on (false). The callback
// runs on the hook's thread, one event at a time. On Windows that is a thread of the backend's
// own that does nothing but take the system's events, so a busy program thread (printing, a modal
// dialog, a started program) never makes the system wait for the hook: the system silently drops
// a hook that answers late. The callback must still return quickly.
#pragma once

#include "MouseHookSource.h"
#include "PlatformExport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace platform {

// Hook messages, as the low-level hook reports them.
namespace keymsg {
constexpr std::uint32_t KeyDown = 0x0100;
constexpr std::uint32_t KeyUp = 0x0101;
constexpr std::uint32_t SysKeyDown = 0x0104;
constexpr std::uint32_t SysKeyUp = 0x0105;
} // namespace keymsg

// Bits of KeyboardHookEvent::flags.
namespace keyflag {
constexpr std::uint32_t Extended = 0x01; // an extended key (keypad Enter, right Ctrl, arrows)
constexpr std::uint32_t Injected = 0x10; // a synthetic event
constexpr std::uint32_t AltDown = 0x20;
constexpr std::uint32_t Up = 0x80; // the key is being released
} // namespace keyflag

// The extra-information value that marks every synthetic key event of this program.
constexpr std::uintptr_t kSyntheticKeyMarker = 1;

// One low-level key event: the system's hook record and the hook message.
struct KeyboardHookEvent {
    std::uint32_t vkCode = 0;       // Windows virtual-key code
    std::uint32_t scanCode = 0;     // hardware scan code (set 1)
    std::uint32_t flags = 0;        // keyflag bits
    std::uint32_t time = 0;         // event time stamp in milliseconds (wraps; compare differences)
    std::uintptr_t dwExtraInfo = 0; // 0 for physical keys; kSyntheticKeyMarker for this program's own
    std::uint32_t message = 0;      // keymsg value

    bool isDown() const { return message == keymsg::KeyDown || message == keymsg::SysKeyDown; }
    bool isUp() const { return message == keymsg::KeyUp || message == keymsg::SysKeyUp; }
};

// Returns true to swallow the event, false to pass it on.
using KeyboardHookCallback = std::function<bool(const KeyboardHookEvent&)>;

class KVPLATFORM_EXPORT KeyboardHookSource {
public:
    virtual ~KeyboardHookSource();

    // Installs the hook with this callback. A hook still installed is first removed with one
    // attempt and then forgotten whatever the outcome (its callback is never called again). False
    // when the system refuses (or has no such hook); nothing is installed then.
    bool install(KeyboardHookCallback callback) { return install(std::move(callback), nullptr); }
    // The same, and with a mouse callback the mouse events too (a low-level mouse hook beside the
    // keyboard's): both callbacks run on the hook's thread, one event at a time, in the order of
    // the system's one input stream, so that a click and the keys around it are decided in the
    // order the person made them. The mouse callback answers as the keyboard's does. When the
    // system refuses the mouse hook alone, the keyboard hook is installed all the same and the
    // mouse callback is never called (the outcome is true; isMouseInstalled() tells).
    virtual bool install(KeyboardHookCallback callback, MouseHookCallback mouseCallback) = 0;
    // Removes the hook. True when none was installed or it was removed: the callback is then not
    // running on another thread and is never called again. False when the system refused: the
    // hook stays installed and a later remove tries again. May be called from the callback.
    virtual bool remove() = 0;
    // Whether a hook is installed. The system may drop a hook without a word; it then still
    // counts as installed here, and its callback receives nothing.
    virtual bool isInstalled() const = 0;
    // Whether the installed hook's mouse side is in: false when no hook with a mouse callback is
    // installed, or the system refused the mouse hook (a renewal may still bring it in). One the
    // system dropped without a word still counts as in.
    virtual bool isMouseInstalled() const = 0;
    // Installs the mouse hook of the installed hook anew, for one the system may have dropped (it
    // drops each hook on its own: the keys may go on while the mouse callback hears nothing). On
    // the hook's thread, between two events, the new mouse hook is installed before the old one
    // is removed, so that no mouse event is missed or reaches the callback twice meanwhile; the
    // keyboard hook, both callbacks and the tasks waiting are untouched. A mouse hook the system
    // refused at install is tried again. False when no hook with a mouse callback is installed,
    // when the system refuses the new mouse hook (the old one then stays), or when the backend
    // cannot renew the mouse hook alone.
    virtual bool renewMouseHook() { return false; }
    // Runs task on the hook's thread, after the events taken so far and never while a callback
    // runs. False, and the task is dropped, when no hook is installed; tasks still waiting when
    // the hook is removed are dropped.
    virtual bool post(std::function<void()> task) = 0;
};

// The backend in use; the first call without an installed one creates the native backend.
KVPLATFORM_EXPORT KeyboardHookSource& keyboardHookSource();
// Installs a backend (tests install the fake before anything asks for the hook).
KVPLATFORM_EXPORT void installKeyboardHookSource(std::unique_ptr<KeyboardHookSource> backend);
// Defined by the backend of the platform the library is built for.
KVPLATFORM_EXPORT std::unique_ptr<KeyboardHookSource> createNativeKeyboardHookSource();

} // namespace platform
