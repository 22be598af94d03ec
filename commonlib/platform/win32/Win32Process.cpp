#include "Win32Process.h"

#include "Win32Text.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

namespace platform {
namespace win32 {
namespace {

// Closes a handle when it goes out of scope.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    void reset(HANDLE handle = nullptr) {
        if (handle_ && handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
        handle_ = handle;
    }
    HANDLE get() const { return handle_; }
    HANDLE* out() { return &handle_; }
    bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_ = nullptr;
};

// Moves whatever the pipe holds now into out, without blocking. False when the pipe is closed.
bool drainPipe(HANDLE pipe, std::string& out) {
    for (;;) {
        DWORD available = 0;
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr))
            return false;
        if (available == 0)
            return true;
        char buffer[4096];
        DWORD read = 0;
        const DWORD wanted = std::min<DWORD>(available, sizeof(buffer));
        if (!::ReadFile(pipe, buffer, wanted, &read, nullptr) || read == 0)
            return false;
        out.append(buffer, read);
    }
}

} // namespace

std::wstring quoteArgument(const std::wstring& argument, bool always) {
    if (!always && !argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            // Doubled, so that the closing quote stays a quote.
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
            quoted.push_back(L'"');
        } else {
            quoted.append(backslashes, L'\\');
            quoted.push_back(*it);
        }
    }
    quoted.push_back(L'"');
    return quoted;
}

std::wstring commandLine(const std::vector<std::string>& argv) {
    std::wstring line;
    for (const std::string& argument : argv) {
        if (!line.empty())
            line.push_back(L' ');
        line += quoteArgument(toWide(argument));
    }
    return line;
}

std::wstring systemFilePath(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    return std::wstring(folder, length) + L"\\" + name;
}

std::wstring programPath(const std::string& program) {
    const std::wstring name = toWide(program);
    if (name.empty())
        return std::wstring();
    if (name.find_first_of(L"\\/:") != std::wstring::npos) {
        const bool drive = name.size() > 3 && std::iswalpha(name[0]) && name[1] == L':' &&
                           (name[2] == L'\\' || name[2] == L'/');
        const bool network =
            name.size() > 2 && (name[0] == L'\\' || name[0] == L'/') && (name[1] == L'\\' || name[1] == L'/');
        return drive || network ? name : std::wstring();
    }
    std::wstring file = name;
    if (file.find(L'.') == std::wstring::npos)
        file += L".exe";
    for (const std::wstring& path :
         {systemFilePath(file.c_str()), systemFilePath((L"wbem\\" + file).c_str())}) {
        const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return path;
    }
    return std::wstring();
}

CommandResult runProgram(const std::wstring& applicationPath, const std::wstring& commandLine, int timeoutMs,
                         const LaunchOptions& options) {
    CommandResult result;
    if (commandLine.empty())
        return result;

    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof(inheritable);
    inheritable.bInheritHandle = TRUE;

    Handle nul(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inheritable, OPEN_EXISTING, 0, nullptr));
    Handle readEnd;
    Handle writeEnd;
    if (options.captureOutput) {
        if (!::CreatePipe(readEnd.out(), writeEnd.out(), &inheritable, 0))
            return result;
        // Only the child's end is inherited.
        ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul.valid() ? nul.get() : nullptr;
    startup.hStdOutput = options.captureOutput ? writeEnd.get() : startup.hStdInput;
    startup.hStdError = startup.hStdInput;
    if (options.hidden) {
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }

    std::wstring mutableLine = commandLine; // CreateProcessW may write into it
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessW(
        applicationPath.empty() ? nullptr : applicationPath.c_str(), &mutableLine[0], nullptr, nullptr, TRUE,
        options.hidden ? CREATE_NO_WINDOW : 0, nullptr, nullptr, &startup, &process);
    writeEnd.reset(); // the child holds its own copy; the pipe ends when the child's copy closes
    if (!started)
        return result;
    Handle processHandle(process.hProcess);
    Handle threadHandle(process.hThread);
    result.started = true;

    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(std::max(0, timeoutMs));
    bool pipeOpen = options.captureOutput;
    bool exited = false;
    for (;;) {
        if (pipeOpen)
            pipeOpen = drainPipe(readEnd.get(), result.standardOutput);
        const ULONGLONG now = ::GetTickCount64();
        const ULONGLONG left = now >= deadline ? 0 : deadline - now;
        // While output may come, look at the pipe every 10 ms; otherwise just wait for the end.
        const ULONGLONG wait =
            pipeOpen ? std::min<ULONGLONG>(left, 10) : std::min<ULONGLONG>(left, INFINITE - 1);
        if (::WaitForSingleObject(processHandle.get(), static_cast<DWORD>(wait)) == WAIT_OBJECT_0) {
            exited = true;
            break;
        }
        if (::GetTickCount64() >= deadline)
            break;
    }

    if (!exited) {
        if (options.endOnTimeout) {
            ::TerminateProcess(processHandle.get(), 1);
            ::WaitForSingleObject(processHandle.get(), 5000);
        }
        return result;
    }
    if (pipeOpen)
        drainPipe(readEnd.get(), result.standardOutput);
    result.finished = true;
    DWORD exitCode = 0;
    if (::GetExitCodeProcess(processHandle.get(), &exitCode))
        result.exitCode = static_cast<int>(exitCode);
    return result;
}

} // namespace win32
} // namespace platform
