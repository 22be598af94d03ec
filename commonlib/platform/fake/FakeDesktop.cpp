#include "FakeDesktop.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool sameClass(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool contains(const FakeWindow& w, ScreenPoint p) {
    return p.x >= w.left && p.x < w.right && p.y >= w.top && p.y < w.bottom;
}

// The first maxChars - 1 characters of a UTF-8 text (the buffer keeps one for the terminator).
std::string clip(const std::string& text, int maxChars) {
    if (maxChars <= 0)
        return std::string();
    int chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == maxChars - 1)
            return text.substr(0, i);
    }
    return text;
}

} // namespace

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
    return find(handle);
}

std::vector<WindowHandle> FakeDesktop::children(WindowHandle parent) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return childrenLocked(parent);
}

std::vector<WindowHandle> FakeDesktop::childrenLocked(WindowHandle parent) const {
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
    windows_.remove_if([handle](const FakeWindow& w) { return w.handle == handle; });
    if (foreground == handle)
        foreground = 0;
}

void FakeDesktop::setText(WindowHandle handle, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (FakeWindow* w = find(handle))
        w->text = text;
}

void FakeDesktop::setHung(WindowHandle handle, bool hung) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (FakeWindow* w = find(handle))
        w->hung = hung;
}

FakeWindow* FakeDesktop::find(WindowHandle handle) {
    auto it = std::find_if(windows_.begin(), windows_.end(),
                           [handle](const FakeWindow& w) { return w.handle == handle; });
    return it == windows_.end() ? nullptr : &*it;
}

const FakeWindow* FakeDesktop::find(WindowHandle handle) const {
    auto it = std::find_if(windows_.begin(), windows_.end(),
                           [handle](const FakeWindow& w) { return w.handle == handle; });
    return it == windows_.end() ? nullptr : &*it;
}

bool FakeDesktop::isAvailable() {
    return available;
}

WindowHandle FakeDesktop::foregroundWindow() {
    WindowHandle answer;
    std::function<void(WindowHandle)> watch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answer = available ? foreground : 0;
        watch = foregroundWatch_;
    }
    if (watch)
        watch(answer);
    return answer;
}

void FakeDesktop::setForegroundWatch(std::function<void(WindowHandle)> watch) {
    std::lock_guard<std::mutex> lock(mutex_);
    foregroundWatch_ = std::move(watch);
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

std::vector<WindowHandle> FakeDesktop::topLevelWindows() {
    std::lock_guard<std::mutex> lock(mutex_);
    return available ? childrenLocked(0) : std::vector<WindowHandle>();
}

void FakeDesktop::appendDescendants(WindowHandle parent, std::vector<WindowHandle>& out) const {
    for (WindowHandle child : childrenLocked(parent)) {
        out.push_back(child);
        appendDescendants(child, out);
    }
}

std::vector<WindowHandle> FakeDesktop::descendantWindows(WindowHandle parent) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<WindowHandle> out;
    if (available && parent != 0 && find(parent))
        appendDescendants(parent, out);
    return out;
}

std::string FakeDesktop::className(WindowHandle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const FakeWindow* w = available ? find(handle) : nullptr;
    return w ? w->className : std::string();
}

std::string FakeDesktop::windowText(WindowHandle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const FakeWindow* w = available ? find(handle) : nullptr;
    return w ? w->text : std::string();
}

WindowTextReply FakeDesktop::windowTextByMessage(WindowHandle handle, int maxChars, int timeoutMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls.push_back("windowTextByMessage " + std::to_string(handle) + " " + std::to_string(maxChars) + " " +
                    std::to_string(timeoutMs));
    WindowTextReply reply;
    const FakeWindow* w = available ? find(handle) : nullptr;
    if (!w)
        return reply;
    if (w->hung || timeoutMs <= 0) {
        reply.status = WindowTextReply::TimedOut;
        return reply;
    }
    reply.status = WindowTextReply::Answered;
    reply.text = clip(w->text, maxChars);
    return reply;
}

std::optional<WindowRect> FakeDesktop::windowRect(WindowHandle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const FakeWindow* w = available ? find(handle) : nullptr;
    if (!w)
        return std::nullopt;
    return WindowRect{w->left, w->top, w->right, w->bottom};
}

WindowHandle FakeDesktop::parentWindow(WindowHandle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const FakeWindow* w = available ? find(handle) : nullptr;
    if (!w)
        return 0;
    return w->parent != 0 ? w->parent : w->owner;
}

WindowHandle FakeDesktop::deepestAt(WindowHandle handle, ScreenPoint point) const {
    const std::vector<WindowHandle> kids = childrenLocked(handle);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const FakeWindow* child = find(*it);
        if (child && child->visible && contains(*child, point))
            return deepestAt(*it, point);
    }
    return handle;
}

WindowHandle FakeDesktop::windowAtPoint(ScreenPoint point) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!available)
        return 0;
    const std::vector<WindowHandle> tops = childrenLocked(0);
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        const FakeWindow* top = find(*it);
        if (top && top->visible && !top->minimized && contains(*top, point))
            return deepestAt(*it, point);
    }
    return 0;
}

std::optional<ScreenPoint> FakeDesktop::cursorPosition() {
    std::lock_guard<std::mutex> lock(mutex_);
    return available ? cursor : std::nullopt;
}

std::optional<bool> FakeDesktop::primaryButtonDown() {
    std::lock_guard<std::mutex> lock(mutex_);
    return available ? primaryDown : std::nullopt;
}

WindowHandle FakeDesktop::findWindow(const std::string& className, const std::string& title) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!available)
        return 0;
    for (const FakeWindow& w : windows_)
        if (w.parent == 0 && sameClass(w.className, className) && w.text == title)
            return w.handle;
    return 0;
}

std::optional<ScreenPoint> FakeDesktop::clientToScreen(WindowHandle handle, ScreenPoint point) {
    std::lock_guard<std::mutex> lock(mutex_);
    const FakeWindow* w = available ? find(handle) : nullptr;
    if (!w)
        return std::nullopt;
    return ScreenPoint{w->left + w->clientLeft + point.x, w->top + w->clientTop + point.y};
}

std::optional<ScreenPoint> FakeDesktop::screenToClient(WindowHandle handle, ScreenPoint point) {
    std::lock_guard<std::mutex> lock(mutex_);
    const FakeWindow* w = available ? find(handle) : nullptr;
    if (!w)
        return std::nullopt;
    return ScreenPoint{point.x - w->left - w->clientLeft, point.y - w->top - w->clientTop};
}

bool FakeDesktop::setPickCursor(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls.push_back(std::string("setPickCursor ") + (on ? "1" : "0"));
    if (!available)
        return false;
    pickCursor = on;
    return true;
}

} // namespace platform
