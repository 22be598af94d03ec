// A stand-in for the shop's point-of-sale program, for the shift under Windows: one window of class
// "TPosMain" with the total due in a static control (which the test sets by message and the
// program reads by message) and a tender line that takes the keys typed into the window: digits of
// the main keyboard or the keypad and the point, read from the virtual keys as Windows reads the
// keypad whatever the Num Lock state (Wine's own translation types keypad digits only with Num Lock
// on). Enter ends the sale: the tender line's text moves to the "last tendered" control, the line
// is emptied and the total goes back to 0.00. Every key that reaches the program's thread is
// written to a log file as "<virtual key> <extra information>" (one line a key-down), so the test
// sees what was typed into the POS and who typed it.
//
//   pelto-stand-in-pos --title TITLE --keys LOG --rect LEFT,TOP,WIDTH,HEIGHT
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

const wchar_t kClass[] = L"TPosMain";
constexpr int kTotalLabelId = 100;
constexpr int kTotalId = 101;
constexpr int kTenderId = 102;
constexpr int kTenderedId = 103;

HANDLE g_keys = INVALID_HANDLE_VALUE;
HWND g_total = nullptr;
HWND g_tender = nullptr;
HWND g_tendered = nullptr;
std::wstring g_typed;

void logKey(WPARAM key, LPARAM extra) {
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%u %llu\n", static_cast<unsigned>(key),
                                     static_cast<unsigned long long>(extra));
    DWORD written = 0;
    ::WriteFile(g_keys, line, static_cast<DWORD>(length), &written, nullptr);
}

// One key typed into the POS.
void type(WPARAM key) {
    if (key == VK_RETURN) { // the sale is paid
        ::SetWindowTextW(g_tendered, g_typed.c_str());
        ::SetWindowTextW(g_total, L"0.00");
        g_typed.clear();
    } else if (key >= '0' && key <= '9') {
        g_typed += static_cast<wchar_t>(key);
    } else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) {
        g_typed += static_cast<wchar_t>(L'0' + (key - VK_NUMPAD0));
    } else if (key == VK_DECIMAL || key == VK_OEM_PERIOD) {
        g_typed += L'.';
    } else {
        return;
    }
    ::SetWindowTextW(g_tender, g_typed.c_str());
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const auto instance = reinterpret_cast<LPCREATESTRUCTW>(lParam)->hInstance;
        const auto id = [](int value) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(value)); };
        ::CreateWindowExW(0, L"Static", L"应付金额：", WS_CHILD | WS_VISIBLE, 16, 16, 110, 20, window,
                          id(kTotalLabelId), instance, nullptr);
        g_total = ::CreateWindowExW(0, L"Static", L"0.00", WS_CHILD | WS_VISIBLE | SS_RIGHT, 130, 12, 160, 32,
                                    window, id(kTotalId), instance, nullptr);
        g_tender = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_RIGHT, 16,
                                     64, 274, 28, window, id(kTenderId), instance, nullptr);
        g_tendered = ::CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 16, 108, 274, 22, window,
                                       id(kTenderedId), instance, nullptr);
        return 0;
    }
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

bool parseRect(const wchar_t* text, RECT* rect) {
    int left = 0, top = 0, width = 0, height = 0;
    if (std::swscanf(text, L"%d,%d,%d,%d", &left, &top, &width, &height) != 4 || width <= 0 || height <= 0)
        return false;
    *rect = {left, top, left + width, top + height};
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring title;
    std::wstring keysPath;
    RECT rect{100, 700, 500, 940};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring option = argv[i];
        if (option == L"--title")
            title = argv[i + 1];
        else if (option == L"--keys")
            keysPath = argv[i + 1];
        else if (option == L"--rect" && !parseRect(argv[i + 1], &rect))
            return 2;
    }
    if (title.empty() || keysPath.empty())
        return 2;
    g_keys = ::CreateFileW(keysPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_keys == INVALID_HANDLE_VALUE)
        return 3;

    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClass;
    if (!::RegisterClassW(&windowClass))
        return 4;
    HWND window = ::CreateWindowExW(0, kClass, title.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                    rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                    nullptr, nullptr, instance, nullptr);
    if (!window)
        return 5;
    ::SetForegroundWindow(window);

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
            logKey(message.wParam, ::GetMessageExtraInfo());
            type(message.wParam);
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    ::CloseHandle(g_keys);
    return 0;
}
