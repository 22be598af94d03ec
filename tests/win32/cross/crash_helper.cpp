// A separate small program for the crash-file test: it installs the crash-dump writer and then
// crashes (a fault, or abort() with "abort" as second argument; "notice" as third shows the
// crash notice). It loads only the libraries the
// writer needs, which keeps Wine's minidump quick.
#include "platform/System.h"
#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2)
        return 2;
    const std::string folder = platform::win32::toUtf8(argv[1]);
    const bool viaAbort = argc > 2 && std::wstring(argv[2]) == L"abort";
    // "notice" as third argument: the notice the program shows after its crash file.
    if (argc > 3 && std::wstring(argv[3]) == L"notice")
        platform::system().setCrashNotice("温馨提示", "程序遇到了点问题");
    platform::system().installCrashDumpWriter(folder, [folder](const char* dumpFile, bool written) {
        std::ofstream marker(std::filesystem::path(platform::win32::toWide(folder + "\\callback.txt")),
                             std::ios::binary);
        marker << dumpFile << "\n" << (written ? "written" : "not written");
    });
    if (viaAbort)
        std::abort();
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
