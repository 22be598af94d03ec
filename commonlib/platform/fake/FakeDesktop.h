// In-memory Desktop for tests: a scriptable tree of windows with their facts, the foreground
// window, and a record of every request.
#pragma once

#include "../Desktop.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct FakeWindow {
    WindowHandle handle = 0;
    WindowHandle parent = 0; // 0 for a top-level window
    std::string className;
    std::string text;
    int left = 0, top = 0, right = 0, bottom = 0;
    std::int64_t processId = 0;
    bool visible = true;
    bool minimized = false;
    bool topMost = false;
};

class KVPLATFORM_EXPORT FakeDesktop : public Desktop {
public:
    bool available = true;
    // When set, setForegroundWindow is refused as Windows refuses a background process.
    bool refuseSetForeground = false;
    WindowHandle foreground = 0;
    std::vector<std::string> calls; // "setForegroundWindow 7", "forceForegroundWindow 7"

    // Adds a window (handle 0 picks the next free one) and returns its handle.
    WindowHandle addWindow(FakeWindow window);
    // The window's current facts, null when there is none.
    const FakeWindow* window(WindowHandle handle) const;
    // Handles of the children of parent (0: the top-level windows), in the order added.
    std::vector<WindowHandle> children(WindowHandle parent) const;
    void removeWindow(WindowHandle handle); // with its children

    bool isAvailable() override;
    WindowHandle foregroundWindow() override;
    std::int64_t windowProcessId(WindowHandle window) override;
    bool setForegroundWindow(WindowHandle window) override;
    bool forceForegroundWindow(WindowHandle window) override;

private:
    FakeWindow* find(WindowHandle handle);
    mutable std::mutex mutex_;
    std::vector<FakeWindow> windows_;
    WindowHandle nextHandle_ = 0x10;
};

} // namespace platform
