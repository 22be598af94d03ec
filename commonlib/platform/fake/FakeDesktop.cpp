#include "FakeDesktop.h"

#include <algorithm>

namespace platform {

WindowHandle FakeDesktop::addWindow(FakeWindow window) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (window.handle == 0)
        window.handle = nextHandle_;
    nextHandle_ = std::max(nextHandle_, window.handle + 1);
    windows_.push_back(window);
    return window.handle;
}

const FakeWindow* FakeDesktop::window(WindowHandle handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(windows_.begin(), windows_.end(),
                           [handle](const FakeWindow& w) { return w.handle == handle; });
    return it == windows_.end() ? nullptr : &*it;
}

std::vector<WindowHandle> FakeDesktop::children(WindowHandle parent) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<WindowHandle> handles;
    for (const FakeWindow& w : windows_)
        if (w.parent == parent)
            handles.push_back(w.handle);
    return handles;
}

void FakeDesktop::removeWindow(WindowHandle handle) {
    for (WindowHandle child : children(handle))
        removeWindow(child);
    std::lock_guard<std::mutex> lock(mutex_);
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [handle](const FakeWindow& w) { return w.handle == handle; }),
                   windows_.end());
    if (foreground == handle)
        foreground = 0;
}

FakeWindow* FakeDesktop::find(WindowHandle handle) {
    auto it = std::find_if(windows_.begin(), windows_.end(),
                           [handle](const FakeWindow& w) { return w.handle == handle; });
    return it == windows_.end() ? nullptr : &*it;
}

bool FakeDesktop::isAvailable() {
    return available;
}

WindowHandle FakeDesktop::foregroundWindow() {
    std::lock_guard<std::mutex> lock(mutex_);
    return available ? foreground : 0;
}

std::int64_t FakeDesktop::windowProcessId(WindowHandle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const FakeWindow* w = available ? find(handle) : nullptr;
    return w ? w->processId : 0;
}

bool FakeDesktop::setForegroundWindow(WindowHandle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls.push_back("setForegroundWindow " + std::to_string(handle));
    FakeWindow* w = available ? find(handle) : nullptr;
    if (!w || refuseSetForeground)
        return false;
    foreground = handle;
    return true;
}

bool FakeDesktop::forceForegroundWindow(WindowHandle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls.push_back("forceForegroundWindow " + std::to_string(handle));
    FakeWindow* w = available ? find(handle) : nullptr;
    if (!w)
        return false;
    w->visible = true;
    w->minimized = false;
    w->topMost = true;
    foreground = handle;
    return true;
}

} // namespace platform
