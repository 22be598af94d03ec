#include "Win32CrashFile.h"

#include "Win32Process.h"
#include "Win32Text.h"

// clang-format off
#include <windows.h>
#include <dbghelp.h>
#include <shellapi.h>
// clang-format on

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <mutex>

namespace platform {
namespace win32 {
namespace {

// Everything the crash needs is made beforehand, in fixed buffers: after a crash the heap may be
// the very thing that is broken.
constexpr std::size_t kFolderMax = 4096;
constexpr std::size_t kCommandMax = 8192;
wchar_t g_dumpFolder[kFolderMax];
CrashCallback g_crashCallback;
wchar_t g_noticeProgram[kFolderMax];  // empty: no notice
wchar_t g_noticeCommand[kCommandMax]; // its command line
wchar_t g_noticeScratch[kCommandMax]; // CreateProcessW may write into the command line
std::atomic<int> g_timeLimitMs{kDefaultCrashTimeLimitMs};
std::atomic<int> g_crashed{0};
std::atomic<UINT> g_exitCode{1};
HANDLE g_crashStarted = nullptr; // set by the first crash; the watchdog waits for it
std::once_flag g_watchdogMade;

[[noreturn]] void endProcess(UINT code) {
    ::TerminateProcess(::GetCurrentProcess(), code);
    for (;;) // TerminateProcess of the own process does not come back
        ::Sleep(INFINITE);
}

// Ends the process when the crash has not ended it within the time limit.
DWORD WINAPI watchdog(void*) {
    ::WaitForSingleObject(g_crashStarted, INFINITE);
    ::Sleep(static_cast<DWORD>(g_timeLimitMs.load()));
    endProcess(g_exitCode.load());
}

void makeWatchdog() {
    g_crashStarted = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_crashStarted)
        return;
    HANDLE thread =
        ::CreateThread(nullptr, 64 * 1024, &watchdog, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread)
        ::CloseHandle(thread);
}

void startNotice() {
    if (g_noticeProgram[0] == L'\0')
        return;
    std::wmemcpy(g_noticeScratch, g_noticeCommand, kCommandMax);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The notice may take the foreground from this process's windows.
    ::AllowSetForegroundWindow(ASFW_ANY);
    if (::CreateProcessW(g_noticeProgram, g_noticeScratch, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process)) {
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
}

bool writeDump(EXCEPTION_POINTERS* exception, const wchar_t* path) {
    ::CreateDirectoryW(g_dumpFolder, nullptr);
    HANDLE file =
        ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    MINIDUMP_EXCEPTION_INFORMATION info{};
    info.ThreadId = ::GetCurrentThreadId();
    info.ExceptionPointers = exception;
    info.ClientPointers = FALSE;
    const bool written =
        ::MiniDumpWriteDump(::GetCurrentProcess(), ::GetCurrentProcessId(), file, MiniDumpNormal,
                            exception ? &info : nullptr, nullptr, nullptr) != FALSE;
    ::CloseHandle(file);
    return written;
}

// The first crash: the notice, the crash file, the callback, the end. A fault while that runs (on
// this thread or another) ends the process at once.
[[noreturn]] void handleCrash(EXCEPTION_POINTERS* exception, UINT exitCode) {
    if (g_crashed.exchange(1) != 0)
        endProcess(exitCode);
    g_exitCode.store(exitCode);
    if (g_crashStarted)
        ::SetEvent(g_crashStarted);
    startNotice();
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    wchar_t path[kFolderMax + 64];
    std::swprintf(path, sizeof(path) / sizeof(path[0]), L"%ls\\Dump_%04u-%02u-%02u-%02u-%02u-%02u.dmp",
                  g_dumpFolder, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    const bool written = writeDump(exception, path);
    if (g_crashCallback) {
        char utf8[sizeof(path) * 3];
        const int length = ::WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8, sizeof(utf8), nullptr, nullptr);
        if (length <= 0)
            utf8[0] = '\0';
        g_crashCallback(utf8, written);
    }
    endProcess(exitCode);
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception) {
    const UINT code = exception && exception->ExceptionRecord ? exception->ExceptionRecord->ExceptionCode : 1;
    handleCrash(exception, code);
}

// abort() (an uncaught C++ exception, a failed assertion) is no structured exception.
void onAbort(int) {
    handleCrash(nullptr, 3);
}

void copyText(wchar_t* target, std::size_t capacity, const std::wstring& text) {
    if (text.size() >= capacity) {
        target[0] = L'\0';
        return;
    }
    std::wmemcpy(target, text.c_str(), text.size() + 1);
}

} // namespace

bool installCrashFile(const std::string& folder, CrashCallback afterWrite) {
    const std::wstring wide = toWide(folder);
    if (wide.empty() || wide.size() >= kFolderMax)
        return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(wide), error);
    copyText(g_dumpFolder, kFolderMax, wide);
    g_crashCallback = std::move(afterWrite);
    std::call_once(g_watchdogMade, &makeWatchdog);
    // The minidump needs the modules' places, not their symbols: Wine's writer would otherwise read
    // the debug information of every module first, which takes it most of a minute.
    ::SymSetOptions(::SymGetOptions() | SYMOPT_DEFERRED_LOADS);
    // No error box: the dump is the report, and the process ends.
    ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter(&onUnhandledException);
    std::signal(SIGABRT, &onAbort);
    return true;
}

void setCrashNotice(const std::string& title, const std::string& text) {
    g_noticeProgram[0] = L'\0';
    if (title.empty() && text.empty())
        return;
    wchar_t program[kFolderMax];
    const DWORD length = ::GetModuleFileNameW(nullptr, program, kFolderMax);
    if (length == 0 || length >= kFolderMax)
        return;
    copyText(
        g_noticeCommand, kCommandMax,
        commandLine({toUtf8(program, static_cast<int>(length)), toUtf8(kCrashNoticeArgument), title, text}));
    if (g_noticeCommand[0] != L'\0')
        copyText(g_noticeProgram, kFolderMax, std::wstring(program, length));
}

void setCrashTimeLimit(int ms) {
    g_timeLimitMs.store(ms > 0 ? ms : kDefaultCrashTimeLimitMs);
}

bool showCrashNoticeIfAsked() {
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments)
        return false;
    const bool asked = count == 4 && std::wcscmp(arguments[1], kCrashNoticeArgument) == 0;
    if (asked)
        ::MessageBoxW(nullptr, arguments[3], arguments[2],
                      MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL | MB_SETFOREGROUND);
    ::LocalFree(arguments);
    return asked;
}

} // namespace win32
} // namespace platform
