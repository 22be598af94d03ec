// Windows backend of Input: SendInput for keys and buttons, SetCursorPos for moves, and the
// system's key names (GetKeyNameTextW).
#include "../Input.h"

#include "Win32Text.h"

#include <windows.h>

namespace platform {
namespace {

bool sendOne(INPUT& event) {
    return ::SendInput(1, &event, sizeof(INPUT)) == 1;
}

class Win32Input : public Input {
public:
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

    bool sendMouseButton(MouseButton button, bool down) override {
        INPUT event{};
        event.type = INPUT_MOUSE;
        if (button == MouseButton::Left)
            event.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        else
            event.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
        return sendOne(event);
    }

    std::string keyName(std::uint32_t scanCode, bool extended) const override {
        // The scan code in bits 16 to 23, the extended-key flag in bit 24.
        const LONG argument = static_cast<LONG>(((scanCode & 0xffu) << 16) | (extended ? 1u << 24 : 0u));
        wchar_t name[20] = {};
        const int length = ::GetKeyNameTextW(argument, name, 20);
        return length > 0 ? win32::toUtf8(name, length) : std::string();
    }
};

} // namespace

std::unique_ptr<Input> createNativeInput() {
    return std::make_unique<Win32Input>();
}

} // namespace platform
