#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace updatetest {

// Unix file types as a zip entry's external attributes carry them.
constexpr quint32 kSymlinkAttr = 0120777u << 16;
constexpr quint32 kCharDeviceAttr = 0020666u << 16;

struct ZipItem {
    QString name;
    QByteArray content;
    quint32 externalAttr = 0;
};

// Writes a zip archive with the items as they are (names are not cleaned).
inline bool makeZip(const QString& path, const QList<ZipItem>& items) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const ZipItem& item : items) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(item.name);
        info.externalAttr = item.externalAttr;
        if (!file.open(QIODevice::WriteOnly, info) || file.write(item.content) != item.content.size())
            return false;
        file.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

inline bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Everything below folder: files with their content, folders as "<dir>", links as "-> target".
inline QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> items;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = QDir(folder).relativeFilePath(path);
        if (info.isSymLink())
            items.insert(name, "-> " + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            items.insert(name, "<dir>");
        else
            items.insert(name, readFile(path));
    }
    return items;
}

} // namespace updatetest
