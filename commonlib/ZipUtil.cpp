#include "ZipUtil.h"

#include "AppPaths.h"
#include "FolderTransaction.h"
#include "ZipDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <quazip/JlCompress.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <memory>

namespace {

// File types of the Unix mode an archive made on Unix keeps in the entry's external attributes.
constexpr quint32 kTypeMask = 0170000;
constexpr quint32 kRegularFile = 0100000;
constexpr quint32 kDirectory = 0040000;

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

struct PlannedEntry {
    QString path; // inside the target, "/" separators, no trailing "/"
    bool folder = false;
    quint64 size = 0;
    QFile::Permissions permissions;
};

// The entry's path inside the target folder with "/" separators, or empty when the entry could
// land outside it or is no plain file or folder (a link, a device, a pipe).
QString safeRelativePath(const QuaZipFileInfo64& entry) {
    if (entry.isSymbolicLink())
        return QString();
    const quint32 type = (entry.externalAttr >> 16) & kTypeMask;
    if (type != 0 && type != kRegularFile && type != kDirectory)
        return QString();
    QString name = entry.name;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A colon names a drive or, on Windows, a hidden stream of a file.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char(':')))
        return QString();
    for (const QChar c : name) {
        if (c.unicode() < 0x20)
            return QString();
    }
    const QStringList steps = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (steps.isEmpty() || steps.contains(QStringLiteral("..")) || steps.contains(QStringLiteral(".")))
        return QString();
    return name;
}

bool plan(QuaZip& zip, QList<PlannedEntry>& entries) {
    const QList<QuaZipFileInfo64> infos = zip.getFileInfoList64();
    if (zip.getZipError() != UNZ_OK || infos.isEmpty())
        return false;
    QStringList seen;
    for (const QuaZipFileInfo64& info : infos) {
        const QString path = safeRelativePath(info);
        if (path.isEmpty())
            return false;
        PlannedEntry entry;
        entry.folder =
            path.endsWith(QLatin1Char('/')) || ((info.externalAttr >> 16) & kTypeMask) == kDirectory;
        entry.path = QDir::cleanPath(path);
        entry.size = info.uncompressedSize;
        entry.permissions = info.getPermissions();
        // Two entries for one path: which one wins would depend on the order of unpacking.
        if (seen.contains(entry.path, kPathCase))
            return false;
        seen << entry.path;
        entries << entry;
    }
    return true;
}

bool inside(const QString& canonicalPath, const QString& canonicalRoot) {
    return canonicalPath.compare(canonicalRoot, kPathCase) == 0 ||
           canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'), kPathCase);
}

// Whether the entry can be written at its place in the target: every folder above it that exists
// already is a folder (no file in the way) and leads to a place inside the target once its links
// are followed; a junction is never written through; nothing that is a folder stands where a
// file goes, and nothing else where a folder goes.
bool fitsTarget(const PlannedEntry& entry, const QString& canonicalRoot) {
    const QStringList steps = entry.path.split(QLatin1Char('/'));
    QString path = canonicalRoot;
    for (int i = 0; i < steps.size(); ++i) {
        path += QLatin1Char('/') + steps.at(i);
        const QFileInfo info(path);
        const bool last = i + 1 == steps.size();
        if (last && !entry.folder) {
            // A file or a link to one is replaced (the link itself, never what it points to).
            return !info.isDir() && !info.isJunction();
        }
        if (info.isJunction())
            return false;
        if (info.isSymbolicLink()) {
            const QString target = info.canonicalFilePath();
            if (target.isEmpty() || !inside(target, canonicalRoot))
                return false;
        }
        if (!info.exists())
            return !info.isSymbolicLink(); // the rest is made new; a broken link is refused
        if (!info.isDir())
            return false;
    }
    return true;
}

// A folder for the unpacked files and the backups: beside the target when its parent takes one
// (the same volume, outside what is replaced), else inside the target under a hidden name.
std::unique_ptr<QTemporaryDir> makeStaging(const QDir& root) {
    const QString name = QStringLiteral(".%1.unzip-XXXXXX").arg(root.dirName());
    QDir parent = root;
    if (parent.cdUp()) {
        auto beside = std::make_unique<QTemporaryDir>(parent.filePath(name));
        if (beside->isValid())
            return beside;
    }
    auto within = std::make_unique<QTemporaryDir>(root.filePath(QStringLiteral(".unzip-XXXXXX")));
    return within->isValid() ? std::move(within) : nullptr;
}

// Unpacks the current entry into target; false when the data is damaged (checksum, length).
bool extractEntry(QuaZip& zip, const PlannedEntry& entry, const QString& target) {
    QFile out(target);
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        in.close();
        return false;
    }
    char buffer[65536];
    quint64 written = 0;
    bool ok = true;
    for (;;) {
        const qint64 n = in.read(buffer, sizeof(buffer));
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            ok = false;
            break;
        }
        written += quint64(n);
    }
    in.close(); // checks the data's checksum
    ok = ok && in.getZipError() == UNZ_OK && written == entry.size;
    out.close();
    if (ok && entry.permissions != QFile::Permissions())
        out.setPermissions(entry.permissions | QFile::ReadOwner | QFile::WriteOwner);
    return ok && out.error() == QFileDevice::NoError;
}

} // namespace

bool ZipUtil::compress(QString folder, QString zipFile) {
    if (folder.isEmpty() || zipFile.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    return JlCompress::compressDir(zipFile, folder, true);
}

void ZipUtil::setFailingMoveForTesting(int n) {
    FolderTransaction::setFailingPlaceForTesting(n);
}

bool ZipUtil::unZip(QString zipFile) {
    return unZip(zipFile, AppPaths::baseDir());
}

bool ZipUtil::unZip(QString zipFile, QString targetFolder) {
    if (zipFile.isEmpty() || targetFolder.isEmpty())
        return false;

    // The directory's claims are checked against the file before the unpacker reads them.
    zipdirectory::Summary summary;
    {
        QFile archive(zipFile);
        if (!archive.open(QIODevice::ReadOnly))
            return false;
        summary = zipdirectory::read(archive);
    }
    if (!summary.sound || summary.entries == 0)
        return false;

    QuaZip zip(zipFile);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    QList<PlannedEntry> entries;
    if (!plan(zip, entries) || quint64(entries.size()) != summary.entries)
        return false;

    const QDir root(targetFolder);
    if (!root.mkpath(QStringLiteral(".")))
        return false;
    const QString canonicalRoot = QFileInfo(root.absolutePath()).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return false;
    for (const PlannedEntry& entry : entries) {
        if (!fitsTarget(entry, canonicalRoot))
            return false;
    }

    // Everything is unpacked and checked aside first; the target is touched only afterwards.
    const std::unique_ptr<QTemporaryDir> staging = makeStaging(QDir(canonicalRoot));
    if (!staging)
        return false;
    const QStorageInfo volume(staging->path());
    if (volume.isValid() && quint64(volume.bytesAvailable()) < summary.uncompressedTotal)
        return false;
    const QDir unpacked(staging->filePath(QStringLiteral("new")));
    int index = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile(), ++index) {
        if (index >= entries.size())
            return false;
        const PlannedEntry& entry = entries.at(index);
        if (entry.folder)
            continue;
        const QString file = unpacked.filePath(entry.path);
        if (!QDir().mkpath(QFileInfo(file).path()) || !extractEntry(zip, entry, file))
            return false;
    }
    if (zip.getZipError() != UNZ_OK || index != entries.size())
        return false;
    zip.close();

    FolderTransaction transaction(canonicalRoot, staging->filePath(QStringLiteral("backup")));
    for (const PlannedEntry& entry : entries) {
        const bool placed = entry.folder ? transaction.makeFolder(entry.path)
                                         : transaction.placeFile(unpacked.filePath(entry.path), entry.path);
        if (!placed) {
            transaction.rollback();
            return false;
        }
    }
    return true;
}
