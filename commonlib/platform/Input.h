// Synthetic keyboard and mouse input, entering the system's input stream as if a user made it.
//
// Events reach whatever window has the focus when they are processed, in the order of the calls;
// the calls return without waiting for any hook or window to see them, and may be made from any
// thread. Synthetic key and mouse events carry an extra-information value that low-level hooks see
// (this program marks its own with kSyntheticKeyMarker, KeyboardHookSource.h).
#pragma once

#include "MouseHookSource.h"
#include "PlatformExport.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class MouseButton { Left, Right };

// Whether the system has a mouse button down; Unknown when it cannot tell.
enum class ButtonState { Unknown, Up, Down };

class KVPLATFORM_EXPORT Input {
public:
    virtual ~Input();

    // False when this system offers no synthetic input (every send below then returns false).
    virtual bool isAvailable() const = 0;

    // One key-down (down true) or key-up event of a virtual-key code (low 8 bits used), scan code 0,
    // no other flags, with the given extra information. False when the event was not sent.
    virtual bool sendKey(int virtualKey, bool down, std::uintptr_t extraInfo) = 0;
    // Moves the cursor to a screen point in pixels.
    virtual bool moveCursor(int x, int y) = 0;
    // The cursor's screen point; false when it is unknown.
    virtual bool cursorPosition(int* x, int* y) const = 0;
    // One button event at the cursor, no extra information.
    virtual bool sendMouseButton(MouseButton button, bool down) = 0;
    // A mouse event again as a low-level hook reported it (one it swallowed): its move, button or
    // wheel message, at its screen point in the hook's physical pixels (the cursor goes there with
    // it, on a scaled screen too), with its time stamp and the given extra information. False for
    // any other message, or when the event was not sent.
    virtual bool sendMouseEvent(const MouseHookEvent& event, std::uintptr_t extraInfo) = 0;

    // Whether the system's input stream has the button of this button message (a press or a
    // release; the X buttons by mouseData's high word) down now: what the windows got of it, the
    // hand's events that no hook swallowed and the ones sent. Unknown for any other message, and
    // where the system cannot tell (this program's desktop does not have the input now, or no
    // backend reads it).
    virtual ButtonState buttonState(const MouseHookEvent& event) const;

    // How close in time two presses of a button must come for a window to take them as a double
    // click (GetDoubleClickTime; the cashier may change it while the program runs).
    virtual int doubleClickTimeMs() const = 0;

    // The system's name of a key given by its scan code and extended-key flag ("Enter",
    // "Num Enter", "Right Ctrl"); empty for an unknown key.
    virtual std::string keyName(std::uint32_t scanCode, bool extended) const = 0;
};

// The backend in use; the first call without an installed one creates the native backend.
KVPLATFORM_EXPORT Input& input();
// Installs a backend (tests install the fake before anything asks for input).
KVPLATFORM_EXPORT void installInput(std::unique_ptr<Input> backend);
// Defined by the backend of the platform the library is built for.
std::unique_ptr<Input> createNativeInput();

} // namespace platform
