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

} // namespace updatetest
