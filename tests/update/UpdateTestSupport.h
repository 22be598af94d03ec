#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "../support/ZipFixture.h"

#ifdef Q_OS_WIN
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstring>
#include <string>
#include <vector>
#include <windows.h>
#include <winioctl.h>
#endif

namespace updatetest {

// Unix file types as a zip entry's external attributes carry them.
constexpr quint32 kSymlinkAttr = 0120777u << 16;
constexpr quint32 kCharDeviceAttr = 0020666u << 16;

using zipfixture::makeZip;
using zipfixture::snapshot;
using zipfixture::ZipItem;

inline bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

#ifdef Q_OS_WIN
// True when the test runs under Wine.
inline bool onWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Makes link a junction to the folder target (an absolute path).
inline bool makeJunction(const QString& target, const QString& link) {
    const std::wstring path = QDir::toNativeSeparators(link).toStdWString();
    if (!CreateDirectoryW(path.c_str(), nullptr))
        return false;
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool made = false;
    if (handle != INVALID_HANDLE_VALUE) {
        // The mount-point form of a reparse buffer: the NT path, then the path shown, each ended by a
        // zero character.
        const std::wstring substitute = L"\\??\\" + QDir::toNativeSeparators(target).toStdWString();
        const std::wstring shown = QDir::toNativeSeparators(target).toStdWString();
        const WORD substituteBytes = WORD(substitute.size() * sizeof(wchar_t));
        const WORD shownBytes = WORD(shown.size() * sizeof(wchar_t));
        const WORD pathBytes = WORD(substituteBytes + shownBytes + 2 * sizeof(wchar_t));
        std::vector<char> buffer(8 + 8 + pathBytes, 0);
        char* at = buffer.data();
        const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
        const WORD dataBytes = WORD(8 + pathBytes);
        const WORD fields[4] = {0, substituteBytes, WORD(substituteBytes + sizeof(wchar_t)), shownBytes};
        std::memcpy(at, &tag, 4);
        std::memcpy(at + 4, &dataBytes, 2);
        std::memcpy(at + 8, fields, 8);
        std::memcpy(at + 16, substitute.data(), substituteBytes);
        std::memcpy(at + 16 + substituteBytes + sizeof(wchar_t), shown.data(), shownBytes);
        DWORD returned = 0;
        made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()), nullptr,
                               0, &returned, nullptr);
        CloseHandle(handle);
    }
    if (!made)
        RemoveDirectoryW(path.c_str());
    return made;
}

// Wine makes neither junctions nor symbolic links. What it has instead is a symbolic link of the
// Linux side, which it shows to a program as a folder that is a reparse point (Qt takes it for a
// plain folder, as it takes a junction); Wine starts Linux programs, so ln makes one. Unlike a
// junction it cannot be removed by any Windows call, and renaming it moves what it points to.
inline bool makeWineLink(const QString& target, const QString& link) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName)
        return false;
    auto convert = [unixName](const QString& path) {
        char* name = unixName(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
        const QString converted = name ? QString::fromUtf8(name) : QString();
        if (name)
            HeapFree(GetProcessHeap(), 0, name);
        return converted;
    };
    const QString unixTarget = convert(target);
    const QString unixLink = convert(link);
    if (unixTarget.isEmpty() || unixLink.isEmpty() ||
        !QProcess::startDetached(QStringLiteral("Z:\\bin\\ln"), {QStringLiteral("-s"), unixTarget, unixLink}))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (GetFileAttributesW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(link).utf16())) ==
           INVALID_FILE_ATTRIBUTES) {
        if (clock.elapsed() > 10000)
            return false;
        QThread::msleep(20);
    }
    return true;
}
#endif

// Makes link a link to the folder target: a symbolic link, and on Windows a junction (under Wine
// the nearest thing it has, see makeWineLink).
inline bool makeFolderLink(const QString& target, const QString& link) {
#ifdef Q_OS_WIN
    const QString absolute = QFileInfo(target).absoluteFilePath();
    return makeJunction(absolute, link) || (onWine() && makeWineLink(absolute, link));
#else
    return QFile::link(target, link);
#endif
}

} // namespace updatetest
