#pragma once

// Zip archives written as a test needs them (names and attributes as given, nothing cleaned),
// and the contents of a folder as a map to compare before and after an unpacking. Header only:
// the tests that use it link QuaZip.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace zipfixture {

struct ZipItem {
    QString name;
    QByteArray content;
    quint32 externalAttr = 0; // a Unix mode goes in the upper 16 bits
};

// Writes a zip archive with the items as they are; stored (not compressed) when asked, so that a
// test can find an item's bytes in the file.
inline bool makeZip(const QString& path, const QList<ZipItem>& items, bool stored = false) {
    QuaZip zip(path);
    // Names go in as UTF-8 and the archive says so: they read back the same on every system
    // (without the flag, a reader on Windows takes them in its local code page).
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const ZipItem& item : items) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(item.name);
        info.externalAttr = item.externalAttr;
        if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, stored ? 0 : Z_DEFLATED) ||
            file.write(item.content) != item.content.size())
            return false;
        file.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

// Everything below folder, links not followed: files with their content, folders as "<dir>",
// links as "-> target".
inline QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> items;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = QDir(folder).relativeFilePath(path);
        if (info.isSymLink()) {
            items.insert(name, "-> " + info.symLinkTarget().toUtf8());
        } else if (info.isDir()) {
            items.insert(name, "<dir>");
        } else {
            QFile file(path);
            items.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
        }
    }
    return items;
}

} // namespace zipfixture
