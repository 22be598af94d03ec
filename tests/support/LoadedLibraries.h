#pragma once

// Whether a shared library is loaded into this process: some libraries are opened only when
// first needed, and a test checks that nothing brought them in earlier. Header only; Linux.

#include <QFile>
#include <QString>

namespace loaded {

// True when a mapped file's name starts with fileNamePrefix (for example "libcurl.so").
inline bool library(const QString& fileNamePrefix) {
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
