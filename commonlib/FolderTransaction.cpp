#include "FolderTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace {

std::atomic<int> g_failingPlace{0};

// A file or a link (also one whose target is gone) at path.
bool occupied(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

FolderTransaction::FolderTransaction(QString root, QString backupFolder)
    : m_root(std::move(root)), m_backup(std::move(backupFolder)) {}

void FolderTransaction::setFailingPlaceForTesting(int n) {
    g_failingPlace = n;
}

bool FolderTransaction::makeFolder(const QString& relative) {
    QString path = m_root;
    for (const QString& step : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + step;
        const QFileInfo info(path);
        if (info.isDir())
            continue;
        if (occupied(path) || !QDir().mkdir(path))
            return false;
        m_steps.append({Kind::MadeFolder, path, QString()});
    }
    return true;
}

bool FolderTransaction::placeFile(const QString& stagedFile, const QString& relative) {
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    if (slash > 0 && !makeFolder(relative.left(slash)))
        return false;
    const QString target = m_root + QLatin1Char('/') + relative;
    if (occupied(target)) {
        if (QFileInfo(target).isDir())
            return false;
        const QString backup = m_backup + QLatin1Char('/') + relative;
        if (!QDir().mkpath(QFileInfo(backup).path()) || !QFile::rename(target, backup))
            return false;
        m_steps.append({Kind::MovedAside, target, backup});
    }
    ++m_placed;
    const int failing = g_failingPlace.load();
    if ((failing > 0 && m_placed == failing) || !QFile::rename(stagedFile, target))
        return false;
    m_steps.append({Kind::Placed, target, QString()});
    return true;
}

void FolderTransaction::rollback() {
    while (!m_steps.isEmpty()) {
        const Step step = m_steps.takeLast();
        switch (step.kind) {
        case Kind::Placed:
            QFile::remove(step.path);
            break;
        case Kind::MovedAside:
            QFile::rename(step.backup, step.path);
            break;
        case Kind::MadeFolder:
            QDir().rmdir(step.path); // only when empty again
            break;
        }
    }
}
