// Windows backend of Desktop: the foreground window, its process, and giving the foreground to a
// window, also the insistent way through the foreground thread's input state.
#include "../Desktop.h"

#include "Win32Text.h"

#include <windows.h>

namespace platform {
namespace {

HWND toHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(window);
}

WindowHandle fromHwnd(HWND window) {
    return reinterpret_cast<WindowHandle>(window);
}

bool isWindow(WindowHandle window) {
    return window != 0 && ::IsWindow(toHwnd(window)) != FALSE;
}

class Win32Desktop : public Desktop {
public:
    bool isAvailable() override { return true; }

    WindowHandle foregroundWindow() override { return fromHwnd(::GetForegroundWindow()); }

    std::int64_t windowProcessId(WindowHandle window) override {
        if (!isWindow(window))
            return 0;
        DWORD pid = 0;
        ::GetWindowThreadProcessId(toHwnd(window), &pid);
        return static_cast<std::int64_t>(pid);
    }

    bool setForegroundWindow(WindowHandle window) override {
        return isWindow(window) && ::SetForegroundWindow(toHwnd(window)) != FALSE;
    }

    bool forceForegroundWindow(WindowHandle window) override {
        if (!isWindow(window))
            return false;
        HWND target = toHwnd(window);
        const DWORD ownThread = ::GetCurrentThreadId();
        HWND foreground = ::GetForegroundWindow();
        const DWORD foregroundThread = foreground ? ::GetWindowThreadProcessId(foreground, nullptr) : 0;
        // Sharing input state with the foreground thread lets this thread hand the foreground on.
        const bool attached = foregroundThread != 0 && foregroundThread != ownThread &&
                              ::AttachThreadInput(ownThread, foregroundThread, TRUE) != FALSE;
        ::ShowWindow(target, SW_SHOWNORMAL);
        ::SetWindowPos(target, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetForegroundWindow(target);
        if (attached)
            ::AttachThreadInput(ownThread, foregroundThread, FALSE);
        return ::GetForegroundWindow() == target;
    }
};

} // namespace

std::unique_ptr<Desktop> createNativeDesktop() {
    return std::make_unique<Win32Desktop>();
}

} // namespace platform
