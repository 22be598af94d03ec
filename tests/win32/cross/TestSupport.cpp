#include "TestSupport.h"

#include "platform/win32/Win32Process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace support {

std::wstring selfPath() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    return std::wstring(buffer, length);
}

Child::Child(const std::vector<std::wstring>& arguments, const std::wstring& program) {
    const std::wstring path = program.empty() ? selfPath() : program;
    std::wstring line = platform::win32::quoteArgument(path);
    for (const std::wstring& argument : arguments)
        line += L" " + platform::win32::quoteArgument(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &info)) {
        ::CloseHandle(info.hThread);
        process_ = info.hProcess;
        pid_ = info.dwProcessId;
    }
}

Child::~Child() {
    if (!process_)
        return;
    if (::WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
        ::TerminateProcess(process_, 99);
        ::WaitForSingleObject(process_, 5000);
    }
    ::CloseHandle(process_);
}

bool Child::waitForEnd(DWORD timeoutMs) {
    return process_ && ::WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
}

DWORD Child::exitCode() const {
    DWORD code = STILL_ACTIVE;
    if (process_)
        ::GetExitCodeProcess(process_, &code);
    return code;
}

bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (done && done())
            return true;
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return done ? done() : true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                    static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10)), QS_ALLINPUT);
    }
}

void pumpFor(DWORD milliseconds) {
    pumpUntil(nullptr, milliseconds);
}

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    static int counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = std::wstring(base) + L"pelto-w32-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        if (::CreateDirectoryW(path_.c_str(), nullptr))
            return;
    }
    path_.clear();
}

TempFolder::~TempFolder() {
    if (path_.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(path_), error);
}

std::vector<std::wstring> TempFolder::fileNames() const {
    std::vector<std::wstring> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path_), error))
        names.push_back(entry.path().filename().wstring());
    return names;
}

std::string readFile(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::wstring& path, const std::string& data) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out << data;
    return static_cast<bool>(out);
}

} // namespace support
