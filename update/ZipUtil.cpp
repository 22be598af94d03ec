#include "ZipUtil.h"

#include "SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace updater {

namespace {

constexpr quint32 kTypeMask = 0170000;
constexpr quint32 kRegular = 0100000;
constexpr quint32 kFolder = 0040000;
constexpr quint16 kMadeByUnix = 3;

struct Entry {
    QString path; // below the target folder
    bool folder = false;
    QFile::Permissions permissions;
};

// The entry's place below the target, or an empty path when it must not be unpacked.
Entry checkEntry(const QuaZipFileInfo64& info) {
    Entry entry;
    if (info.isSymbolicLink())
        return entry;
    if ((info.versionCreated >> 8) == kMadeByUnix) {
        const quint32 type = (info.externalAttr >> 16) & kTypeMask;
        if (type != 0 && type != kRegular && type != kFolder)
            return entry; // a device, a pipe or a socket
    }
    QString name = info.name;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    entry.folder = name.endsWith(QLatin1Char('/'));
    entry.path = SafePath::relative(name);
    entry.permissions = info.getPermissions();
    return entry;
}

bool copyOut(QuaZip& zip, const Entry& entry, const QString& target) {
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        in.close();
        return false;
    }
    char buffer[65536];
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
    }
    in.close(); // checks the entry's CRC
    ok = ok && in.getZipError() == UNZ_OK;
    out.close();
    if (ok && entry.permissions != QFile::Permissions())
        out.setPermissions(entry.permissions | QFile::ReadOwner | QFile::WriteOwner);
    return ok && out.error() == QFileDevice::NoError;
}

} // namespace

bool ZipUtil::unZip(const QString& zipFile, const QString& targetFolder) {
    if (zipFile.isEmpty() || targetFolder.isEmpty())
        return false;
    QuaZip zip(zipFile);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    const QList<QuaZipFileInfo64> infos = zip.getFileInfoList64();
    if (zip.getZipError() != UNZ_OK || infos.isEmpty())
        return false;
    QList<Entry> entries;
    for (const QuaZipFileInfo64& info : infos) {
        const Entry entry = checkEntry(info);
        if (entry.path.isEmpty())
            return false;
        entries << entry;
    }

    const QDir root(targetFolder);
    if (!root.mkpath(QStringLiteral(".")))
        return false;
    int index = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile(), ++index) {
        if (index >= entries.size())
            return false;
        const Entry& entry = entries.at(index);
        const QString target = root.filePath(entry.path);
        if (entry.folder) {
            if (!root.mkpath(entry.path))
                return false;
        } else if (!QFileInfo(target).dir().mkpath(QStringLiteral(".")) || !copyOut(zip, entry, target)) {
            return false;
        }
    }
    return zip.getZipError() == UNZ_OK && index == entries.size() && index > 0;
}

} // namespace updater
