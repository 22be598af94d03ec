// In-memory Desktop for tests: a scriptable tree of windows with their facts, the foreground
// window, the mouse cursor, and a record of every request.
#pragma once

#include "../Desktop.h"

#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct FakeWindow {
    WindowHandle handle = 0;
    WindowHandle parent = 0; // 0 for a top-level window
    WindowHandle owner = 0;  // an owned pop-up's owner (what GetParent gives for it)
    std::string className;
    std::string text;
    int left = 0, top = 0, right = 0, bottom = 0;
    // Where the client area starts inside the window rectangle (frame and caption), in pixels.
    int clientLeft = 0, clientTop = 0;
    std::int64_t processId = 0;
    bool visible = true;
    bool minimized = false;
    bool topMost = false;
    // A window whose thread does not answer messages: asking it for its text times out.
    bool hung = false;
};

class KVPLATFORM_EXPORT FakeDesktop : public Desktop {
public:
    bool available = true;
    // When set, setForegroundWindow is refused as Windows refuses a background process.
    bool refuseSetForeground = false;
    WindowHandle foreground = 0;
    // "setForegroundWindow 7", "forceForegroundWindow 7", "windowTextByMessage 7 256 500",
    // "setPickCursor 1", "setPickCursor 0"
    std::vector<std::string> calls;
    // Where cursorPosition() says the cursor is; nothing makes it unreadable.
    std::optional<ScreenPoint> cursor = ScreenPoint{};
    // What primaryButtonDown() answers; unknown by default.
    std::optional<bool> primaryDown;
    // Whether the size-all cursor stands in for the system's arrow now (setPickCursor).
    bool pickCursor = false;
    // What blendsTranslucentWindows() answers.
    bool blendsWindows = true;

    // Adds a window (handle 0 picks the next free one) and returns its handle.
    WindowHandle addWindow(FakeWindow window);
    // The window's current facts, null when there is none.
    const FakeWindow* window(WindowHandle handle) const;
    // Handles of the children of parent (0: the top-level windows), in the order added.
    std::vector<WindowHandle> children(WindowHandle parent) const;
    void removeWindow(WindowHandle handle); // with its children
    // Changes a window's text (what asking the window for it answers).
    void setText(WindowHandle handle, const std::string& text);
    // Makes the window's thread stop (or start again) answering messages.
    void setHung(WindowHandle handle, bool hung);
    // Called on the asking thread with each answer of foregroundWindow(), outside the fake's lock
    // (it may change the foreground for the next answer); none by default.
    void setForegroundWatch(std::function<void(WindowHandle)> watch);

    bool isAvailable() override;
    WindowHandle foregroundWindow() override;
    std::int64_t windowProcessId(WindowHandle window) override;
    bool setForegroundWindow(WindowHandle window) override;
    bool forceForegroundWindow(WindowHandle window) override;

    // Top-level windows in the order added (the last added is not put on top); descendants
    // depth first in the order added; the window at a point is the last added visible
    // top-level window containing it, then its deepest visible child containing it. Asking a
    // hung window for its text (or with a time-out of 0) times out at once, without waiting.
    // findWindow compares the class without regard to case and the title exactly.
    std::vector<WindowHandle> topLevelWindows() override;
    std::vector<WindowHandle> descendantWindows(WindowHandle parent) override;
    std::string className(WindowHandle window) override;
    std::string windowText(WindowHandle window) override;
    WindowTextReply windowTextByMessage(WindowHandle window, int maxChars, int timeoutMs) override;
    std::optional<WindowRect> windowRect(WindowHandle window) override;
    WindowHandle parentWindow(WindowHandle window) override;
    WindowHandle windowAtPoint(ScreenPoint point) override;
    std::optional<ScreenPoint> cursorPosition() override;
    std::optional<bool> primaryButtonDown() override;
    WindowHandle findWindow(const std::string& className, const std::string& title) override;
    // Client points are offset by the window's rectangle and its client origin.
    std::optional<ScreenPoint> clientToScreen(WindowHandle window, ScreenPoint point) override;
    std::optional<ScreenPoint> screenToClient(WindowHandle window, ScreenPoint point) override;
    bool setPickCursor(bool on) override;
    bool blendsTranslucentWindows() override { return blendsWindows; }

private:
    FakeWindow* find(WindowHandle handle);
    const FakeWindow* find(WindowHandle handle) const;
    std::vector<WindowHandle> childrenLocked(WindowHandle parent) const;
    void appendDescendants(WindowHandle parent, std::vector<WindowHandle>& out) const;
    WindowHandle deepestAt(WindowHandle window, ScreenPoint point) const;
    mutable std::mutex mutex_;
    std::list<FakeWindow> windows_; // a list: pointers handed out stay valid while others are added
    WindowHandle nextHandle_ = 0x10;
    std::function<void(WindowHandle)> foregroundWatch_;
};

} // namespace platform
