#pragma once

#include "kvdevicelib_global.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace platform {
struct MouseHookEvent;
}

// The desktop-wide mouse hook of the window picker: while it is installed, every left or right
// button press anywhere is swallowed (the window under the cursor never sees it) and calls the
// callback; its release, moves, the wheel and the middle button pass on. The picker then asks
// HwndHelper::getHwndForCursor which window was clicked.
//
// The hook itself runs on the mouse hook source's own thread and only decides; the callback runs
// soon after on the thread that first asked for the instance (the GUI thread), from its event
// loop, so it may use the program's windows and stop the hook.
class KVDEVICELIB_EXPORT MouseHook {
public:
    static MouseHook* getInstance();

    // Replaces the callback; set it before Start. A press while no callback is set passes on.
    void setCallback(std::function<void()> callback);
    // Installs the hook, replacing one still installed; false when the system refuses it.
    bool Start();
    // Removes the hook: true when none is installed or it was removed.
    bool Stop();

    MouseHook(const MouseHook&) = delete;
    MouseHook& operator=(const MouseHook&) = delete;

private:
    MouseHook();
    // On the hook's thread: true to swallow the event.
    bool mouseProc(const platform::MouseHookEvent& event);

    QObject m_owner; // lives on the thread the callback runs on
    std::mutex m_mutex;
    std::shared_ptr<const std::function<void()>> m_callback;
};
