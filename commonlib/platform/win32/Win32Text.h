// Text at the edge of the Win32 API: the platform layer speaks UTF-8, the wide-character calls
// UTF-16. Internal to the Windows backend.
#pragma once

#include <string>

namespace platform {
namespace win32 {

// UTF-16 of a UTF-8 text; invalid sequences become U+FFFD.
std::wstring toWide(const std::string& utf8);
// UTF-8 of a UTF-16 text (of the given length, or up to its terminating zero when length < 0).
std::string toUtf8(const wchar_t* wide, int length = -1);
inline std::string toUtf8(const std::wstring& wide) {
    return toUtf8(wide.c_str(), static_cast<int>(wide.size()));
}

} // namespace win32
} // namespace platform
