#pragma once

#include "kvdevicelib_global.h"


#include <functional>

namespace platform {
struct MouseHookEvent;
}

// The desktop-wide mouse hook of the window picker: while it is installed, every left or right
// button press anywhere calls the callback and is swallowed (the window under the cursor never
// sees it); its release, moves, the wheel and the middle button pass on. The picker then asks
// HwndHelper::getHwndForCursor which window was clicked. Runs on the GUI thread, which installed it.
class KVDEVICELIB_EXPORT MouseHook {
public:
    static MouseHook* getInstance();

    // Replaces the callback; set it before Start. A press while no callback is set passes on.
    void setCallback(std::function<void()> callback);
    // Installs the hook on the calling thread, replacing one still installed; false when the
    // system refuses it.
    bool Start();
    // Removes the hook: true when none is installed or it was removed.
    bool Stop();

    MouseHook(const MouseHook&) = delete;
    MouseHook& operator=(const MouseHook&) = delete;

private:
    MouseHook() = default;
    bool mouseProc(const platform::MouseHookEvent& event);

    std::function<void()> m_callback;
};
