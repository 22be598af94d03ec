#include "FileUtil.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

QDate fileDate(const QFileInfo& info) {
    const QDateTime modified = info.lastModified();
    const QDateTime born = info.birthTime();
    if (born.isValid() && (!modified.isValid() || born < modified))
        return born.date();
    return modified.date();
}

} // namespace

bool FileUtil::deleteFile(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isSymLink())
        return QFile::remove(path);
    if (!info.exists())
        return false;
    if (info.isFile())
        return QFile::remove(path);
    if (info.isDir())
        return QDir(path).removeRecursively();
    return false;
}

void FileUtil::deleteFileBefore1Week(QString folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QDate today = QDate::currentDate();
    QDirIterator it(folder,
                    QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot |
                        QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isFile() || info.isSymLink())
            continue;
        const QDate date = fileDate(info);
        if (date.isValid() && date.daysTo(today) > kKeepDays)
            deleteFile(info.filePath());
    }
}
