// Windows of the desktop, by native handle, for what the GUI toolkit does not offer: which
// window has the foreground and whose it is, and giving the foreground to a window (also another
// program's). The program's own window styles (top-most, no task-bar button, dragging) are the
// toolkit's job, not this interface's.
//
// Reading other programs' windows (top-levels, children, class names, texts, rectangles, the
// window at a point) belongs here too; it is added beside these functions with the same handle
// type, and the fake already keeps the tree of windows it needs.
#pragma once

#include "PlatformExport.h"

#include <cstdint>
#include <memory>

namespace platform {

// A native window handle (HWND on Windows); 0 is no window.
using WindowHandle = std::uintptr_t;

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
};

// The backend in use; the native one unless a test installed another first.
KVPLATFORM_EXPORT Desktop& desktop();
KVPLATFORM_EXPORT void installDesktop(std::unique_ptr<Desktop> backend);
// Defined by the backend of the platform the library is built for.
std::unique_ptr<Desktop> createNativeDesktop();

} // namespace platform
