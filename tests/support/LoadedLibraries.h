#pragma once

// Whether a shared library is loaded into this process: some libraries are opened only when
// first needed, and a test checks that nothing brought them in earlier. Header only.

#include <QFile>
#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace loaded {

// True when a mapped file's name starts with fileNamePrefix (for example "libcurl.so"); on
// Windows, when the module of that name (for example "libcurl.dll") is loaded.
inline bool library(const QString& fileNamePrefix) {
#ifdef Q_OS_WIN
    return GetModuleHandleW(reinterpret_cast<const wchar_t*>(fileNamePrefix.utf16())) != nullptr;
#endif
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray needle = '/' + fileNamePrefix.toLocal8Bit();
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains(needle))
            return true;
    return false;
}

} // namespace loaded
