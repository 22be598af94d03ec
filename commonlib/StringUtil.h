#pragma once

#include "kvcommonlib_global.h"

#include <QString>

#include <string>

// Text encodings (GBK, UTF-8), hex text and the digits of a captured text.
// Byte texts travel as std::string, Unicode texts as QString.
class KVCOMMONLIB_EXPORT StringUtil {
public:
    // GB2312 bytes of text ("?" for a character outside the set), cut at the first zero byte;
    // empty when the codec is missing.
    static std::string toGBK(QString text);
    // UTF-8 bytes of text, cut at the first zero byte.
    static std::string toUTF8(QString text);
    static std::string toLower(std::string text);
    static std::string toUpper(std::string text);
    // Removes every space (0x20) in place; other white space stays.
    static void trim(std::string& text);
    // "1b 4A 6" -> bytes 1B 4A 06: pairs of hex digits, spaces ignored, a last single digit alone.
    static std::string hexStringToString(const std::string& hex);
    // Each byte as two upper-case hex digits, no separator.
    static std::string stringToHexString(const std::string& bytes);
    // n (0 or more) in upper-case hex without leading zeros.
    static std::string DecIntToHexStr(int n);
    // Only the digits and the first "." of text, in their order.
    static QString takeNumber2String(QString text);
    // The text as a zero-terminated wide string, owned by the caller.
    static std::wstring QString2Lpcwstr(QString text);
};
