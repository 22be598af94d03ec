#include "PackageInstaller.h"

#include "SafePath.h"
#include "UpdateTimings.h"
#include "UpdateUtil.h"
#include "ZipUtil.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>

namespace updater {

namespace {

const char kDeleteListName[] = "update.xml";

bool present(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// One installation: what it has done so far, so that it can be undone.
class Transaction {
public:
    Transaction(const QString& programDir, const QString& backupDir, const InstallOptions& options)
        : m_root(programDir), m_backup(backupDir), m_options(options) {}

    // Moves from to to, trying again while the move fails and the retry time lasts.
    bool move(const QString& from, const QString& to) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            if (m_options.move(from, to)) {
                m_steps.append({Step::Moved, from, to});
                return true;
            }
            if (clock.elapsed() >= m_options.retryMs)
                return false;
            QThread::msleep(qMax(1, m_options.retryStepMs));
        }
    }

    // Makes the folder and any missing folder above it; each one made is remembered.
    bool makeFolder(const QString& path) {
        const QFileInfo info(path);
        if (info.isDir())
            return true;
        if (present(path))
            return false; // a file or a link stands there
        if (!makeFolder(info.path()))
            return false;
        if (!QDir().mkdir(path))
            return false;
        m_steps.append({Step::MadeFolder, QString(), path});
        return true;
    }

    // Puts the staged file (or folder) at relative in place of what is there now.
    bool place(const QString& staged, const QString& relative) {
        if (!SafePath::parentInside(m_root, relative))
            return false;
        const QString target = QDir(m_root).filePath(relative);
        if (!makeFolder(QFileInfo(target).path()))
            return false;
        if (present(target) && !moveAside(target, QStringLiteral("old/") + relative))
            return false;
        return move(staged, target);
    }

    // Moves what is at relative into the backup; false when it cannot be moved.
    bool remove(const QString& relative) {
        const QString path = QDir(m_root).filePath(relative);
        return moveAside(path, QStringLiteral("deleted/%1").arg(++m_deleted));
    }

    // Undoes every step; returns the paths that could not be put back.
    QStringList rollBack() {
        QStringList notRestored;
        while (!m_steps.isEmpty()) {
            const Step step = m_steps.takeLast();
            if (step.kind == Step::MadeFolder) {
                QDir().rmdir(step.to);
            } else if (!m_options.move(step.to, step.from)) {
                qCritical().noquote() << "Update: cannot put back" << step.from << "from" << step.to;
                notRestored << step.from;
            }
        }
        return notRestored;
    }

private:
    struct Step {
        enum Kind { Moved, MadeFolder } kind;
        QString from;
        QString to;
    };

    bool moveAside(const QString& path, const QString& backupName) {
        const QString aside = QDir(m_backup).filePath(backupName);
        if (!QDir().mkpath(QFileInfo(aside).path()))
            return false;
        return move(path, aside);
    }

    QString m_root;
    QString m_backup;
    InstallOptions m_options;
    QList<Step> m_steps;
    int m_deleted = 0;
};

// The installation's work folder (the staging folder and the backup) inside the program folder.
// It goes when the installation ends unless it is kept, without following any link in it: the
// backup may hold a link or junction moved aside from the program folder, and what that points
// to is not the program's.
class WorkFolder {
public:
    explicit WorkFolder(const QDir& root) : m_dir(root.filePath(QStringLiteral(".update-XXXXXX"))) {
        m_dir.setAutoRemove(false);
    }
    ~WorkFolder() {
        if (m_dir.isValid() && !m_keep && !FileUtil::removeNotFollowingLinks(m_dir.path()))
            qWarning().noquote() << "Update: the work folder cannot be removed whole:" << m_dir.path();
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString errorString() const { return m_dir.errorString(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    void keep() { m_keep = true; }

private:
    QTemporaryDir m_dir;
    bool m_keep = false;
};

InstallResult failed(const QString& reason) {
    InstallResult result;
    result.reason = reason;
    return result;
}

// Undoes the transaction after a failure. When something could not be put back, the work folder
// stays: its backup may hold the only copy of a program file.
InstallResult rolledBack(Transaction& transaction, WorkFolder& work, const QString& backup,
                         const QString& reason) {
    InstallResult result = failed(reason);
    result.notRestored = transaction.rollBack();
    if (!result.notRestored.isEmpty()) {
        work.keep();
        result.keptBackup = QFileInfo(backup).isDir() ? backup : work.path();
        qCritical().noquote() << "Update: the backup stays in" << result.keptBackup;
    }
    return result;
}

// The files and folders of the staging folder, relative, parents before children.
QStringList stagedPaths(const QString& staging, bool folders) {
    QStringList paths;
    QDirIterator it(staging, (folders ? QDir::Dirs : QDir::Files) | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(staging).relativeFilePath(it.next());
    paths.sort();
    return paths;
}

} // namespace

InstallOptions InstallOptions::standard() {
    InstallOptions options;
    options.move = [](const QString& from, const QString& to) { return QDir().rename(from, to); };
    const UpdateTimings timings = UpdateTimings::current();
    options.retryMs = timings.lockRetryMs;
    options.retryStepMs = timings.lockRetryStepMs;
    return options;
}

QStringList PackageInstaller::readDeleteList(const QString& xmlFile) {
    QStringList paths;
    QFile file(xmlFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return paths;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("delete")) {
            const QString text = xml.readElementText();
            if (xml.hasError())
                break;
            paths << text;
        }
    }
    if (xml.hasError())
        qInfo().noquote() << "Update: the deletion list ends at an XML error:" << xml.errorString();
    return paths;
}

InstallResult PackageInstaller::install(const QString& zipFile, const QString& programDir,
                                        const InstallOptions& options) {
    const QDir root(programDir);
    FileUtil::deleteFile(root.filePath(QLatin1String(kDeleteListName)));

    WorkFolder work(root);
    if (!work.isValid())
        return failed(QStringLiteral("no work folder in the program folder: ") + work.errorString());
    const QString staging = work.filePath(QStringLiteral("new"));
    const QString backup = work.filePath(QStringLiteral("old"));
    if (!ZipUtil::unZip(zipFile, staging))
        return failed(QStringLiteral("the package cannot be unpacked safely"));

    const QString listFile = QDir(staging).filePath(QLatin1String(kDeleteListName));
    const QStringList deleteList = readDeleteList(listFile);
    QFile::remove(listFile);

    InstallResult result;
    Transaction transaction(programDir, backup, options);
    for (const QString& folder : stagedPaths(staging, true)) {
        if (!SafePath::parentInside(programDir, folder) || !transaction.makeFolder(root.filePath(folder)))
            return rolledBack(transaction, work, backup, QStringLiteral("cannot make the folder ") + folder);
    }
    for (const QString& file : stagedPaths(staging, false)) {
        if (!transaction.place(QDir(staging).filePath(file), file))
            return rolledBack(transaction, work, backup, QStringLiteral("cannot put in place ") + file);
        result.placed << file;
    }
    for (const QString& text : deleteList) {
        const QString relative = SafePath::relative(text);
        if (relative.isEmpty() || !SafePath::parentInside(programDir, relative)) {
            qInfo().noquote() << "Update: deletion skipped:" << text;
            continue;
        }
        if (!present(root.filePath(relative)))
            continue;
        if (!transaction.remove(relative))
            return rolledBack(transaction, work, backup, QStringLiteral("cannot delete ") + relative);
        result.deleted << relative;
    }
    result.ok = true;
    return result; // the work folder, with the backups, goes now
}

} // namespace updater
