#include "ZipUtil.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <quazip/JlCompress.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace {

// The entry's path inside the target folder with "/" separators, or empty when the entry could
// land outside it.
QString safeRelativePath(const QuaZipFileInfo64& entry) {
    if (entry.isSymbolicLink())
        return QString();
    QString name = entry.name;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) ||
        name.contains(QRegularExpression(QStringLiteral("^[A-Za-z]:"))))
        return QString();
    const QStringList steps = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (steps.isEmpty() || steps.contains(QStringLiteral("..")))
        return QString();
    return name;
}

bool extractEntry(QuaZip& zip, const QuaZipFileInfo64& entry, const QString& target) {
    QFile out(target);
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly))
        return false;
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
    in.close();
    ok = ok && in.getZipError() == UNZ_OK;
    out.close();
    const QFile::Permissions permissions = entry.getPermissions();
    if (ok && permissions != QFile::Permissions())
        out.setPermissions(permissions | QFile::ReadOwner | QFile::WriteOwner);
    return ok && out.error() == QFileDevice::NoError;
}

} // namespace

bool ZipUtil::compress(QString folder, QString zipFile) {
    if (folder.isEmpty() || zipFile.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    return JlCompress::compressDir(zipFile, folder, true);
}

bool ZipUtil::unZip(QString zipFile) {
    return unZip(zipFile, AppPaths::baseDir());
}

bool ZipUtil::unZip(QString zipFile, QString targetFolder) {
    if (zipFile.isEmpty() || targetFolder.isEmpty())
        return false;
    QuaZip zip(zipFile);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    const QList<QuaZipFileInfo64> entries = zip.getFileInfoList64();
    if (zip.getZipError() != UNZ_OK || entries.isEmpty())
        return false;
    QStringList relativePaths;
    for (const QuaZipFileInfo64& entry : entries) {
        const QString path = safeRelativePath(entry);
        if (path.isEmpty())
            return false;
        relativePaths << path;
    }

    const QDir root(targetFolder);
    if (!root.mkpath(QStringLiteral(".")))
        return false;
    int unpacked = 0;
    int index = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile(), ++index) {
        if (index >= entries.size())
            return false;
        const QuaZipFileInfo64& entry = entries.at(index);
        const QString target = root.filePath(relativePaths.at(index));
        if (relativePaths.at(index).endsWith(QLatin1Char('/'))) {
            if (!root.mkpath(relativePaths.at(index)))
                return false;
        } else {
            if (!QFileInfo(target).dir().mkpath(QStringLiteral(".")) || !extractEntry(zip, entry, target))
                return false;
        }
        ++unpacked;
    }
    return zip.getZipError() == UNZ_OK && unpacked > 0;
}
