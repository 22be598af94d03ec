// Windows backend of Desktop: the foreground window, its process, giving the foreground to a
// window (also the insistent way, through the foreground thread's input state), and reading
// other programs' windows: enumeration, class names, texts (WM_GETTEXT with a time-out),
// rectangles, parents and the window at a point, client and screen coordinates, and the
// size-all cursor of the control picker.
#include "../Desktop.h"

#include "Win32Text.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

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

// How long a window's thread may take to answer the messages below.
constexpr UINT kMessageTimeoutMs = 100;

// Has the thread of a window of another program take a message from its queue now. Under Wine the
// keyboard (the X input focus) goes to a window only when its thread asks with a time stamp no
// older than the last change, and the stamp it asks with is the time of the last message it took:
// a POS that has not taken a message since the cashier last clicked it would ask with an older
// stamp than the program's form that had the keyboard since, and the keys typed next were lost.
// The two sent messages give its thread the time to take the posted one first; no program acts
// on WM_NULL.
void refreshMessageTime(HWND window) {
    ::PostMessageW(window, WM_NULL, 0, 0);
    DWORD_PTR result = 0;
    for (int i = 0; i < 2; ++i)
        ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &result);
}

BOOL CALLBACK collectWindow(HWND window, LPARAM list) {
    if (window)
        reinterpret_cast<std::vector<WindowHandle>*>(list)->push_back(fromHwnd(window));
    return TRUE; // always on to the next window
}

// The longest text asked for by message (characters); longer requests are cut to it.
constexpr int kMaxMessageText = 1 << 20;

// The system's normal arrow cursor (OCR_NORMAL, which needs OEMRESOURCE).
constexpr DWORD kNormalArrowCursor = 32512;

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
        if (!isWindow(window))
            return false;
        HWND target = toHwnd(window);
        if (::GetWindowThreadProcessId(target, nullptr) != ::GetCurrentThreadId())
            refreshMessageTime(target);
        return ::SetForegroundWindow(target) != FALSE;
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
        if (attached) {
            ::AttachThreadInput(ownThread, foregroundThread, FALSE);
            // Separating the input states again can drop the foreground that was just handed
            // over (Wine does); this thread may now ask plainly, once.
            if (::GetForegroundWindow() != target)
                ::SetForegroundWindow(target);
        }
        return ::GetForegroundWindow() == target;
    }

    std::vector<WindowHandle> topLevelWindows() override {
        std::vector<WindowHandle> windows;
        ::EnumWindows(&collectWindow, reinterpret_cast<LPARAM>(&windows));
        return windows;
    }

    std::vector<WindowHandle> descendantWindows(WindowHandle parent) override {
        std::vector<WindowHandle> windows;
        // No parent would enumerate the top-level windows instead.
        if (isWindow(parent))
            ::EnumChildWindows(toHwnd(parent), &collectWindow, reinterpret_cast<LPARAM>(&windows));
        return windows;
    }

    std::string className(WindowHandle window) override {
        if (!isWindow(window))
            return std::string();
        wchar_t name[257]; // class names have at most 256 characters
        const int length = ::GetClassNameW(toHwnd(window), name, 257);
        return length > 0 ? win32::toUtf8(name, length) : std::string();
    }

    std::string windowText(WindowHandle window) override {
        if (!isWindow(window))
            return std::string();
        const int length = ::GetWindowTextLengthW(toHwnd(window));
        if (length <= 0)
            return std::string();
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        const int copied = ::GetWindowTextW(toHwnd(window), &text[0], length + 1);
        return copied > 0 ? win32::toUtf8(text.c_str(), copied) : std::string();
    }

    WindowTextReply windowTextByMessage(WindowHandle window, int maxChars, int timeoutMs) override {
        WindowTextReply reply;
        if (!isWindow(window))
            return reply;
        if (timeoutMs <= 0) {
            reply.status = WindowTextReply::TimedOut;
            return reply;
        }
        reply.status = WindowTextReply::Answered;
        if (maxChars <= 0)
            return reply;
        maxChars = std::min(maxChars, kMaxMessageText);
        std::wstring buffer(static_cast<std::size_t>(maxChars), L'\0');
        DWORD_PTR copied = 0;
        // Not blocking: this thread still answers messages sent to it while it waits, and a hung
        // window's thread is given up at once.
        const LRESULT sent = ::SendMessageTimeoutW(
            toHwnd(window), WM_GETTEXT, static_cast<WPARAM>(maxChars), reinterpret_cast<LPARAM>(&buffer[0]),
            SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT, static_cast<UINT>(timeoutMs), &copied);
        if (sent == 0) {
            reply.status = isWindow(window) ? WindowTextReply::TimedOut : WindowTextReply::NoWindow;
            return reply;
        }
        // The copy ends at the terminating zero, within the buffer whatever the window claims.
        const std::size_t length = std::min<std::size_t>(std::min<std::size_t>(copied, buffer.size() - 1),
                                                         std::wcslen(buffer.c_str()));
        reply.text = win32::toUtf8(buffer.c_str(), static_cast<int>(length));
        return reply;
    }

    std::optional<WindowRect> windowRect(WindowHandle window) override {
        RECT rect{};
        if (!isWindow(window) || !::GetWindowRect(toHwnd(window), &rect))
            return std::nullopt;
        return WindowRect{rect.left, rect.top, rect.right, rect.bottom};
    }

    WindowHandle parentWindow(WindowHandle window) override {
        return isWindow(window) ? fromHwnd(::GetParent(toHwnd(window))) : 0;
    }

    WindowHandle windowAtPoint(ScreenPoint point) override {
        return fromHwnd(::WindowFromPoint(POINT{point.x, point.y}));
    }

    std::optional<ScreenPoint> cursorPosition() override {
        POINT point{};
        if (!::GetCursorPos(&point))
            return std::nullopt;
        return ScreenPoint{point.x, point.y};
    }

    std::optional<bool> primaryButtonDown() override {
        const int key = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
        return (::GetAsyncKeyState(key) & 0x8000) != 0;
    }

    WindowHandle findWindow(const std::string& className, const std::string& title) override {
        const std::wstring wideClass = win32::toWide(className);
        const std::wstring wideTitle = win32::toWide(title);
        return fromHwnd(::FindWindowW(wideClass.c_str(), wideTitle.c_str()));
    }

    std::optional<ScreenPoint> clientToScreen(WindowHandle window, ScreenPoint point) override {
        POINT p{point.x, point.y};
        if (!isWindow(window) || !::ClientToScreen(toHwnd(window), &p))
            return std::nullopt;
        return ScreenPoint{p.x, p.y};
    }

    std::optional<ScreenPoint> screenToClient(WindowHandle window, ScreenPoint point) override {
        POINT p{point.x, point.y};
        if (!isWindow(window) || !::ScreenToClient(toHwnd(window), &p))
            return std::nullopt;
        return ScreenPoint{p.x, p.y};
    }

    bool setPickCursor(bool on) override {
        if (!on)
            return ::SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, SPIF_SENDCHANGE) != FALSE;
        // The system takes the cursor it is given and destroys it later: hand it a copy of the
        // shared size-all cursor.
        HCURSOR sizeAll = ::LoadCursorW(nullptr, IDC_SIZEALL);
        HCURSOR copy = sizeAll ? static_cast<HCURSOR>(::CopyIcon(sizeAll)) : nullptr;
        if (!copy)
            return false;
        if (!::SetSystemCursor(copy, kNormalArrowCursor)) {
            ::DestroyCursor(copy);
            return false;
        }
        return true;
    }

    bool blendsTranslucentWindows() override {
        // Wine's own system library says so by what it exports.
        static const bool underWine = [] {
            HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
            return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
        }();
        return !underWine;
    }
};

} // namespace

std::unique_ptr<Desktop> createNativeDesktop() {
    return std::make_unique<Win32Desktop>();
}

} // namespace platform
