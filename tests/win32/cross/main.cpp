// The Windows backend's test program. Without arguments (or with a name filter) it runs every
// test case; with a helper role as first argument it plays that role for a test case that
// started it as a child process.
#include "TestHarness.h"
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace support {
namespace {

void writeOut(const std::string& text) {
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
                nullptr);
}

LRESULT CALLBACK posWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    // A window that takes typing hands the focus it gets on to its edit control.
    if (message == WM_SETFOCUS) {
        if (HWND edit = reinterpret_cast<HWND>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
            ::SetFocus(edit);
            return 0;
        }
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A point-of-sale window: a top-level of class kPosClass with the given title, an edit control
// showing the amount and a label, at a fixed place on the screen. An editable window's edit control
// takes the keys typed while the window has the foreground.
HWND createPosWindow(const std::wstring& title, const std::wstring& amount, bool editable = false) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &posWindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kPosClass;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ::RegisterClassW(&windowClass);
    HWND top = ::CreateWindowExW(WS_EX_TOPMOST, kPosClass, title.c_str(), WS_POPUP | WS_VISIBLE | WS_BORDER,
                                 kPosLeft, kPosTop, kPosWidth, kPosHeight, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
    ::CreateWindowExW(0, L"Static", L"Total", WS_CHILD | WS_VISIBLE, 30, 10, 100, 20, top, nullptr,
                      windowClass.hInstance, nullptr);
    HWND edit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", amount.c_str(),
                                  WS_CHILD | WS_VISIBLE | (editable ? ES_AUTOHSCROLL : ES_READONLY),
                                  kAmountLeft, kAmountTop, kAmountWidth, kAmountHeight, top, nullptr,
                                  windowClass.hInstance, nullptr);
    if (editable) {
        ::SetWindowLongPtrW(top, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(edit));
        ::SetFocus(edit);
    }
    return top;
}

} // namespace

int runHelperRole(int argc, wchar_t** argv) {
    if (argc < 2)
        return -1;
    const std::wstring role = argv[1];
    const auto number = [&](int index, int fallback) {
        return argc > index ? std::wcstol(argv[index], nullptr, 10) : fallback;
    };
    if (role == L"--sleep") {
        ::Sleep(static_cast<DWORD>(number(2, 30000)));
        return 0;
    }
    if (role == L"--exit")
        return number(2, 0);
    if (role == L"--echo-args") {
        for (int i = 2; i < argc; ++i)
            writeOut("[" + toUtf8(argv[i]) + "]\n");
        return 0;
    }
    if (role == L"--pid-sleep") {
        writeOut(std::to_string(::GetCurrentProcessId()) + "\n");
        ::Sleep(static_cast<DWORD>(number(2, 30000)));
        return 0;
    }
    // --pos-typing <title>: a POS window whose empty amount field takes typing.
    const bool typing = role == L"--pos-typing" && argc > 2;
    if ((role == L"--pos-window" && argc > 3) || typing) {
        // --hold-hotkey <virtual key> <modifiers>: the POS holds that global hot key, registered
        // before its window shows, for as long as it runs.
        if (argc > 6 && std::wstring(argv[4]) == L"--hold-hotkey")
            ::RegisterHotKey(nullptr, 1, static_cast<UINT>(number(6, 0)), static_cast<UINT>(number(5, 0)));
        createPosWindow(argv[2], typing ? L"" : argv[3], typing);
        MSG message;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 60000, nullptr); // never outlives the test run
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.message == WM_TIMER && message.wParam == timer)
                break;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        return 0;
    }
    // --hook-and-exit <ms> [mouse]: another program with a low-level keyboard hook (or mouse
    // hook) that it never removes: it takes the events for a while, then ends with the hook still
    // installed.
    if (role == L"--hook-and-exit") {
        const bool mouse = argc > 3 && std::wstring(argv[3]) == L"mouse";
        const HHOOK hook = ::SetWindowsHookExW(
            mouse ? WH_MOUSE_LL : WH_KEYBOARD_LL,
            [](int code, WPARAM wParam, LPARAM lParam) {
                return ::CallNextHookEx(nullptr, code, wParam, lParam);
            },
            ::GetModuleHandleW(nullptr), 0);
        if (!hook)
            return 1;
        const DWORD until = ::GetTickCount() + static_cast<DWORD>(number(2, 300));
        MSG message;
        while (static_cast<LONG>(until - ::GetTickCount()) > 0) {
            if (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageW(&message);
            else
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return 0; // the hook goes with the process
    }
    if (role == L"--hung-window" && argc > 2) {
        createPosWindow(argv[2], L"0.00");
        ::Sleep(static_cast<DWORD>(number(3, 30000))); // never answers a message
        return 0;
    }
    return -1;
}

} // namespace support

int wmain(int argc, wchar_t** argv) {
    const int helper = support::runHelperRole(argc, argv);
    if (helper >= 0)
        return helper;
    std::setvbuf(stdout, nullptr, _IOLBF, 4096);
    const std::string filter = argc > 1 ? support::toUtf8(argv[1]) : std::string();
    return harness::runAll(filter);
}
