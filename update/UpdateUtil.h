#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// Update's own small helpers. Update cannot use the program's common library, because it replaces
// that library's files while it runs; these behave like the library's helpers of the same names.
namespace updater {

class FileUtil {
public:
    // Removes a file, a folder with everything in it, or a link (the link itself, never what it
    // points to; on Windows a junction and every other reparse point count as links, also inside
    // the folder). True whenever the path existed (a link counts, even a dangling one), whatever
    // the removal gave.
    static bool deleteFile(const QString& path);
    // The same removal; true when nothing is left of path (also when there was nothing).
    static bool removeNotFollowingLinks(const QString& path);
};

class WindowsApiUtil {
public:
    // Lets the window of widget follow the mouse while the left button is held (a frameless window
    // has no title bar to drag). False when the platform cannot move it.
    static bool DrogForm(QWidget* widget);
};

class EncryptUtil {
public:
    // The MD5 digest of data as 32 lower-case hexadecimal digits.
    static QByteArray getMd5Code(const QByteArray& data);
    // The text behind the program's stored secrets: Base64 of AES-128-ECB over the zero-padded
    // Latin-1 bytes, under the first 16 bytes of key. Empty for a wrong key length, for text that
    // is not whole 16-byte blocks and for text that does not decrypt.
    static QString AesDecode(const QByteArray& key, const QString& cipherText);
};

class RandomUtil {
public:
    // length characters of a-z, A-Z and 0-9 from the system's strong random source.
    static QByteArray getRandomString(int length);
    // A new random identifier: 32 lower-case hexadecimal digits, no braces or hyphens.
    static QByteArray getUUid();
};

class DateTimeUtil {
public:
    // Milliseconds since 1970-01-01T00:00:00Z.
    static qint64 getunixtime();
};

} // namespace updater
