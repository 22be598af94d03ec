// A separate small program for the crash-file tests: it installs the crash-dump writer and then
// crashes. It loads only the libraries the writer needs, which keeps Wine's minidump quick.
//   platform_win32_crash FOLDER HOW [notice] [limit:MS]
// HOW: "fault" (on the main thread), "abort", "gui" (in a window's procedure while the main
// thread runs its message loop), "thread" (on a second thread while the main thread runs its
// message loop), "hang" (a fault whose callback never returns), "twice" (a fault whose callback
// faults again). "notice" sets the notice, which this same program then shows when it is started
// for it; "limit:MS" sets the crash's time limit.
#include "platform/System.h"
#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void fault() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

LRESULT CALLBACK faultingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER)
        fault();
    return ::DefWindowProcW(window, message, wParam, lParam);
}

DWORD WINAPI faultingThread(void*) {
    ::Sleep(200);
    fault();
    return 0;
}

void runMessageLoop() {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (platform::system().showCrashNoticeIfAsked())
        return 0;
    if (argc < 3)
        return 2;
    const std::string folder = platform::win32::toUtf8(argv[1]);
    const std::wstring how = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::wstring option = argv[i];
        if (option == L"notice")
            platform::system().setCrashNotice("温馨提示", "程序遇到了点问题");
        else if (option.rfind(L"limit:", 0) == 0)
            platform::system().setCrashTimeLimit(std::stoi(option.substr(6)));
    }
    platform::system().installCrashDumpWriter(folder, [folder, how](const char* dumpFile, bool written) {
        {
            std::ofstream marker(std::filesystem::path(platform::win32::toWide(folder + "\\callback.txt")),
                                 std::ios::binary);
            marker << dumpFile << "\n" << (written ? "written" : "not written");
        }
        if (how == L"hang")
            ::Sleep(INFINITE);
        if (how == L"twice")
            fault();
    });
    if (how == L"abort")
        std::abort();
    if (how == L"gui") {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &faultingProcedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PeltoCrashWindow";
        ::RegisterClassW(&windowClass);
        HWND window =
            ::CreateWindowExW(0, windowClass.lpszClassName, L"crash", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                              10, 200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
        ::SetTimer(window, 1, 200, nullptr);
        runMessageLoop();
        return 0;
    }
    if (how == L"thread") {
        HANDLE thread = ::CreateThread(nullptr, 0, &faultingThread, nullptr, 0, nullptr);
        if (thread)
            ::CloseHandle(thread);
        runMessageLoop();
        return 0;
    }
    fault();
    return 0;
}
