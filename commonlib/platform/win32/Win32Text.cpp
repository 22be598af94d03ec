#include "Win32Text.h"

#include <windows.h>

#include <climits>

namespace platform {
namespace win32 {

std::wstring toWide(const std::string& utf8) {
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX))
        return std::wstring();
    const int length = static_cast<int>(utf8.size());
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (needed <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, &wide[0], needed);
    return wide;
}

std::string toUtf8(const wchar_t* wide, int length) {
    if (!wide)
        return std::string();
    if (length < 0)
        length = static_cast<int>(::wcslen(wide));
    if (length == 0)
        return std::string();
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return std::string();
    std::string utf8(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, length, &utf8[0], needed, nullptr, nullptr);
    return utf8;
}

} // namespace win32
} // namespace platform
