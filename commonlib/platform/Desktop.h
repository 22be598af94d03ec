// Windows of the desktop, by native handle, for what the GUI toolkit does not offer: which
// window has the foreground and whose it is, giving the foreground to a window (also another
// program's), and reading other programs' windows (top-levels, descendants, class names, texts,
// rectangles, parents, the window at a point). The program's own window styles (top-most, no
// task-bar button, dragging) are the toolkit's job, not this interface's.
#pragma once

#include "PlatformExport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A native window handle (HWND on Windows); 0 is no window.
using WindowHandle = std::uintptr_t;

// A window rectangle in screen pixels, right and bottom exclusive (a RECT).
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A point on the screen in pixels.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// The answer of a window to the request for its text (WM_GETTEXT).
struct WindowTextReply {
    enum Status {
        Answered, // text holds the window's text (possibly empty)
        TimedOut, // the window's thread did not answer in time, or is hung
        NoWindow, // there is no such window, or the backend cannot reach it
    };
    Status status = NoWindow;
    std::string text; // UTF-8
};

class KVPLATFORM_EXPORT Desktop {
public:
    virtual ~Desktop();

    // Whether this backend can act on native windows at all. When it cannot, every query answers
    // 0 and every request false, and callers fall back to what the toolkit offers.
    virtual bool isAvailable() = 0;

    // The window that has the foreground, 0 when none or unknown.
    virtual WindowHandle foregroundWindow() = 0;
    // The id of the process that owns the window, 0 when unknown.
    virtual std::int64_t windowProcessId(WindowHandle window) = 0;

    // Asks the system to give the window the foreground; false when it refuses.
    virtual bool setForegroundWindow(WindowHandle window) = 0;
    // The insistent way: shares input state with the foreground window's thread for the moment,
    // shows the window normally, makes it top-most (it stays so) and gives it the foreground;
    // false when the window does not exist or still did not get the foreground.
    virtual bool forceForegroundWindow(WindowHandle window) = 0;

    // Other programs' windows. Texts are UTF-8; lists leave out null handles.

    // The top-level windows in the system's enumeration order (EnumWindows: top of the z-order
    // first).
    virtual std::vector<WindowHandle> topLevelWindows() = 0;
    // Every descendant of parent in the system's enumeration order (EnumChildWindows: depth
    // first, each window before its own children).
    virtual std::vector<WindowHandle> descendantWindows(WindowHandle parent) = 0;
    // The class name (GetClassNameW), empty when unknown.
    virtual std::string className(WindowHandle window) = 0;
    // The window's title as the system keeps it (GetWindowTextW): does not ask the window, so it
    // never waits, and may give nothing for the controls of other processes.
    virtual std::string windowText(WindowHandle window) = 0;
    // Asks the window itself for its text (WM_GETTEXT with a buffer of maxChars characters),
    // waiting at most timeoutMs for its thread to answer; works for the controls of other
    // processes. Never waits longer than the time-out, also when the window's program is hung.
    virtual WindowTextReply windowTextByMessage(WindowHandle window, int maxChars, int timeoutMs) = 0;
    // The window rectangle in screen pixels (GetWindowRect); nothing when there is no window.
    virtual std::optional<WindowRect> windowRect(WindowHandle window) = 0;
    // GetParent: the parent of a child window, the owner of an owned pop-up window, else 0.
    virtual WindowHandle parentWindow(WindowHandle window) = 0;
    // The deepest visible window at a screen point (WindowFromPoint), 0 when none.
    virtual WindowHandle windowAtPoint(ScreenPoint point) = 0;
    // The mouse cursor's position on the screen (GetCursorPos), nothing when it cannot be read.
    virtual std::optional<ScreenPoint> cursorPosition() = 0;
    // Whether the primary mouse button is down now as the system has taken the input so far
    // (GetAsyncKeyState, the left button unless the buttons are swapped), nothing when unknown.
    // A window's own event may be older: a press and its release can both be taken already.
    virtual std::optional<bool> primaryButtonDown() = 0;
    // The first top-level window of this class and title, both given (FindWindowW; class names
    // are compared without regard to case); 0 when there is none.
    virtual WindowHandle findWindow(const std::string& className, const std::string& title) = 0;

    // A point of the window's client area in screen pixels (ClientToScreen), and back
    // (ScreenToClient); nothing when there is no such window.
    virtual std::optional<ScreenPoint> clientToScreen(WindowHandle window, ScreenPoint point) = 0;
    virtual std::optional<ScreenPoint> screenToClient(WindowHandle window, ScreenPoint point) = 0;

    // While the cashier picks another program's control with the mouse: on, the system's normal
    // arrow becomes the size-all cursor everywhere (SetSystemCursor); off, the system's cursors
    // are restored (SPI_SETCURSORS). Whoever turns it on must turn it off again, also when the
    // pick fails: the change outlives the program. False when the system refuses.
    virtual bool setPickCursor(bool on) = 0;

    // Whether the window system blends a translucent top-level window with what lies below it
    // (per-pixel alpha, a window's opacity). Windows does; Wine does only beside a compositing X
    // window manager, which a Windows program cannot see, and without one the transparent parts
    // come out black. True unless the backend knows better.
    virtual bool blendsTranslucentWindows();
};

// The backend in use; the native one unless a test installed another first.
KVPLATFORM_EXPORT Desktop& desktop();
KVPLATFORM_EXPORT void installDesktop(std::unique_ptr<Desktop> backend);
// Defined by the backend of the platform the library is built for.
std::unique_ptr<Desktop> createNativeDesktop();

} // namespace platform
