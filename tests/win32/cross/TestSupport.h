// Helpers of the Windows backend's tests: child copies of this program in helper roles, message
// pumping, temporary folders and text conversion.
#pragma once

#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace support {

using platform::win32::toUtf8;
using platform::win32::toWide;

// Full path of this test program.
std::wstring selfPath();

// A copy of this program started with helper arguments (see main.cpp); ended when it goes out
// of scope if it still runs.
class Child {
public:
    // program: the file to start, this program's own path when empty.
    explicit Child(const std::vector<std::wstring>& arguments, const std::wstring& program = std::wstring());
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return process_ != nullptr; }
    DWORD pid() const { return pid_; }
    HANDLE process() const { return process_; }
    // Waits for the end; true when it ended within timeoutMs.
    bool waitForEnd(DWORD timeoutMs);
    DWORD exitCode() const;

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

// Runs this thread's message loop until done() or timeoutMs; the last answer of done().
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
void pumpFor(DWORD milliseconds);

// A new empty folder under the temporary folder, removed with its files when it goes out of scope.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::wstring& path() const { return path_; }
    std::vector<std::wstring> fileNames() const;

private:
    std::wstring path_;
};

std::string readFile(const std::wstring& path);
bool writeFile(const std::wstring& path, const std::string& data);

// Helper windows (see main.cpp): a point-of-sale window with an amount field.
constexpr wchar_t kPosClass[] = L"PeltoTestPos";
constexpr int kPosLeft = 100, kPosTop = 120, kPosWidth = 360, kPosHeight = 240;
constexpr int kAmountLeft = 30, kAmountTop = 40, kAmountWidth = 150, kAmountHeight = 24;

// Runs a helper role when the program was started with one; -1 when it was not.
int runHelperRole(int argc, wchar_t** argv);

} // namespace support
