// Windows backend of Input: SendInput for keys, buttons and hooked mouse events sent again (moves
// too), SetCursorPos for moveCursor, GetAsyncKeyState for a button's state, and the system's key
// names (GetKeyNameTextW).
#include "../Input.h"
#include "../VirtualScreen.h"

#include "Win32DisplayModes.h"
#include "Win32Text.h"

#include <cwchar>
#include <mutex>

#include <windows.h>

namespace platform {
namespace {

bool sendOne(INPUT& event) {
    return ::SendInput(1, &event, sizeof(INPUT)) == 1;
}

// The mouse input flags and data of a low-level hook message (none for a move); false for an
// unknown one.
bool mouseInput(const MouseHookEvent& event, DWORD* flags, DWORD* data) {
    const auto high = static_cast<WORD>(event.mouseData >> 16);
    *data = 0;
    switch (event.message) {
    case mousemsg::Move:
        *flags = 0;
        return true;
    case mousemsg::LeftButtonDown:
        *flags = MOUSEEVENTF_LEFTDOWN;
        return true;
    case mousemsg::LeftButtonUp:
        *flags = MOUSEEVENTF_LEFTUP;
        return true;
    case mousemsg::RightButtonDown:
        *flags = MOUSEEVENTF_RIGHTDOWN;
        return true;
    case mousemsg::RightButtonUp:
        *flags = MOUSEEVENTF_RIGHTUP;
        return true;
    case mousemsg::MiddleButtonDown:
        *flags = MOUSEEVENTF_MIDDLEDOWN;
        return true;
    case mousemsg::MiddleButtonUp:
        *flags = MOUSEEVENTF_MIDDLEUP;
        return true;
    case mousemsg::XButtonDown:
        *flags = MOUSEEVENTF_XDOWN;
        *data = high;
        return true;
    case mousemsg::XButtonUp:
        *flags = MOUSEEVENTF_XUP;
        *data = high;
        return true;
    // The hook gives the wheel's signed delta in the high word.
    case mousemsg::Wheel:
        *flags = MOUSEEVENTF_WHEEL;
        *data = static_cast<DWORD>(static_cast<SHORT>(high));
        return true;
    case mousemsg::HorizontalWheel:
        *flags = MOUSEEVENTF_HWHEEL;
        *data = static_cast<DWORD>(static_cast<SHORT>(high));
        return true;
    default:
        return false;
    }
}

// The virtual-key code of a low-level hook's button message; 0 for another message.
int buttonKey(const MouseHookEvent& event) {
    switch (event.message) {
    case mousemsg::LeftButtonDown:
    case mousemsg::LeftButtonUp:
        return VK_LBUTTON;
    case mousemsg::RightButtonDown:
    case mousemsg::RightButtonUp:
        return VK_RBUTTON;
    case mousemsg::MiddleButtonDown:
    case mousemsg::MiddleButtonUp:
        return VK_MBUTTON;
    case mousemsg::XButtonDown:
    case mousemsg::XButtonUp:
        return (event.mouseData >> 16) == 2 ? VK_XBUTTON2 : VK_XBUTTON1;
    default:
        return 0;
    }
}

// Whether the desktop that takes the input now is this thread's own (not a secure desktop or
// another session's).
bool ownDesktopHasInput() {
    HDESK input = ::OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
    if (!input)
        return false; // one this program may not open: not its own
    wchar_t inputName[256] = {};
    wchar_t ownName[256] = {};
    DWORD needed = 0;
    const bool inputNamed =
        ::GetUserObjectInformationW(input, UOI_NAME, inputName, DWORD(sizeof(inputName) - sizeof(wchar_t)),
                                    &needed) != FALSE;
    ::CloseDesktop(input);
    HDESK own = ::GetThreadDesktop(::GetCurrentThreadId()); // not to be closed
    if (!inputNamed || !own ||
        !::GetUserObjectInformationW(own, UOI_NAME, ownName, DWORD(sizeof(ownName) - sizeof(wchar_t)),
                                     &needed))
        return false;
    return std::wcscmp(inputName, ownName) == 0;
}

class Win32Input : public Input {
public:
    Win32Input() : screen_(&win32::displayModeRects) {}

    bool isAvailable() const override { return true; }

    bool sendKey(int virtualKey, bool down, std::uintptr_t extraInfo) override {
        INPUT event{};
        event.type = INPUT_KEYBOARD;
        event.ki.wVk = static_cast<WORD>(virtualKey & 0xff);
        event.ki.wScan = 0;
        event.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        event.ki.time = 0;
        event.ki.dwExtraInfo = static_cast<ULONG_PTR>(extraInfo);
        return sendOne(event);
    }

    bool moveCursor(int x, int y) override { return ::SetCursorPos(x, y) != FALSE; }

    bool cursorPosition(int* x, int* y) const override {
        POINT point{};
        if (!::GetCursorPos(&point))
            return false;
        if (x)
            *x = point.x;
        if (y)
            *y = point.y;
        return true;
    }

    ButtonState buttonState(const MouseHookEvent& event) const override {
        const int key = buttonKey(event);
        // GetAsyncKeyState answers "up" also while another desktop has the input (where a button
        // sent is refused): only on this program's own desktop does its answer count.
        if (key == 0 || !ownDesktopHasInput())
            return ButtonState::Unknown;
        // The physical button, as the low-level hook reports it and SendInput sends it, whatever
        // the buttons' swap.
        return (::GetAsyncKeyState(key) & 0x8000) != 0 ? ButtonState::Down : ButtonState::Up;
    }

    int doubleClickTimeMs() const override { return int(::GetDoubleClickTime()); }

    bool sendMouseButton(MouseButton button, bool down) override {
        INPUT event{};
        event.type = INPUT_MOUSE;
        if (button == MouseButton::Left)
            event.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        else
            event.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
        return sendOne(event);
    }

    bool sendMouseEvent(const MouseHookEvent& hooked, std::uintptr_t extraInfo) override {
        DWORD flags = 0;
        DWORD data = 0;
        if (!mouseInput(hooked, &flags, &data))
            return false;
        // The cursor goes back to where the event happened, in the same input as the button. The
        // hook's point is in physical pixels, whatever this thread's DPI awareness: it is
        // normalised over the physical virtual screen, which the system converts it back over.
        const ScreenRect metrics = win32::virtualScreenMetrics();
        const int monitors = win32::monitorCount();
        AbsolutePoint point;
        {
            std::lock_guard<std::mutex> lock(screenMutex_);
            point =
                absolutePoint(hooked.x, hooked.y, screen_.forPoint(hooked.x, hooked.y, metrics, monitors));
        }
        INPUT event{};
        event.type = INPUT_MOUSE;
        event.mi.dx = point.x;
        event.mi.dy = point.y;
        event.mi.mouseData = data;
        event.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
        event.mi.dwExtraInfo = static_cast<ULONG_PTR>(extraInfo);
        // With the time the hook reported: windows tell a double click by the times of the
        // presses, and one sent again later keeps the hand's (two clicks made apart never become a
        // double click for being sent together, and a double click stays one).
        event.mi.time = hooked.time;
        return sendOne(event);
    }

    std::string keyName(std::uint32_t scanCode, bool extended) const override {
        // The scan code in bits 16 to 23, the extended-key flag in bit 24.
        const LONG argument = static_cast<LONG>(((scanCode & 0xffu) << 16) | (extended ? 1u << 24 : 0u));
        wchar_t name[20] = {};
        const int length = ::GetKeyNameTextW(argument, name, 20);
        return length > 0 ? win32::toUtf8(name, length) : std::string();
    }

private:
    std::mutex screenMutex_;
    PhysicalVirtualScreen screen_;
};

} // namespace

std::unique_ptr<Input> createNativeInput() {
    return std::make_unique<Win32Input>();
}

} // namespace platform
