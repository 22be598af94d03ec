#include "StringUtil.h"

#include <QTextCodec>

#include <cctype>

namespace {
std::string cutAtZero(const QByteArray& bytes) {
    const int zero = bytes.indexOf('\0');
    return std::string(bytes.constData(), static_cast<size_t>(zero < 0 ? bytes.size() : zero));
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

std::string StringUtil::toGBK(QString text) {
    QTextCodec* codec = QTextCodec::codecForName("gb2312");
    if (!codec)
        return std::string();
    return cutAtZero(codec->fromUnicode(text));
}

std::string StringUtil::toUTF8(QString text) {
    return cutAtZero(text.toUtf8());
}

std::string StringUtil::toLower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string StringUtil::toUpper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void StringUtil::trim(std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (c != ' ')
            kept.push_back(c);
    }
    text.swap(kept);
}

std::string StringUtil::hexStringToString(const std::string& hex) {
    if (hex.empty())
        return std::string();
    std::string text = toUpper(hex);
    trim(text);
    std::string bytes;
    bytes.reserve(text.size() / 2 + 1);
    for (size_t i = 0; i < text.size(); i += 2) {
        // Leading valid digits of the pair only; a pair without one gives 0.
        int value = 0;
        for (size_t j = i; j < i + 2 && j < text.size(); ++j) {
            const int digit = hexDigit(text[j]);
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<char>(value & 0xff));
    }
    return bytes;
}

std::string StringUtil::stringToHexString(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 0xf]);
    }
    return hex;
}

std::string StringUtil::DecIntToHexStr(int n) {
    if (n <= 0)
        return "0";
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    unsigned int value = static_cast<unsigned int>(n);
    while (value > 0) {
        hex.insert(hex.begin(), digits[value & 0xf]);
        value >>= 4;
    }
    return hex;
}

QString StringUtil::takeNumber2String(QString text) {
    QString number;
    bool pointTaken = false;
    for (const QChar ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            number.append(ch);
        } else if (ch == QLatin1Char('.') && !pointTaken) {
            number.append(ch);
            pointTaken = true;
        }
    }
    return number;
}

std::wstring StringUtil::QString2Lpcwstr(QString text) {
    return text.toStdWString();
}
