#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace updater {

// How files are moved while a package is installed.
struct InstallOptions {
    // Renames from to to (a file, a folder or a link; never over an existing to). The default
    // renames on the file system; tests put failures in here.
    std::function<bool(const QString& from, const QString& to)> move;
    // A move that fails is tried again until this much time has passed (the ending main program
    // may still hold its files), every retryStepMs.
    int retryMs = 0;
    int retryStepMs = 0;

    // The file system's rename and the intervals of UpdateTimings.
    static InstallOptions standard();
};

struct InstallResult {
    bool ok = false;
    QString reason;      // why it failed, for the log
    QStringList placed;  // files of the package now in the program folder, relative
    QStringList deleted; // what the deletion list removed, relative
    // After a failure whose undoing could not put every file back: the paths not put back, and the
    // backup folder, kept, that holds their copies. Empty otherwise.
    QStringList notRestored;
    QString keptBackup;
};

// Installs one downloaded package over the program folder, all or nothing:
//   1. a deletion list left in the program folder by an earlier run ("update.xml") is removed;
//   2. the archive is unpacked into a staging folder inside the program folder (ZipUtil::unZip
//      refuses names that would leave it, links and devices);
//   3. its "update.xml", if any, is read as the deletion list (not installed);
//   4. each unpacked file takes the place of the program's file, which is moved into a backup
//      folder first;
//   5. each path of the deletion list that is a plain relative path (SafePath) inside the program
//      folder once links are resolved, and not the folder itself, is moved into the backup folder
//      (a link is moved itself, never followed);
//   6. the backup and the staging folder are removed (a link or junction in them is removed
//      itself, never followed).
// When any step after 2 fails, everything done is undone in reverse order, so the program folder is
// as it was. When a file cannot be put back, the work folder with the backup stays (it may hold the
// only copy) and the result names it. Runs on any thread; reads and writes nothing but the given
// paths.
class PackageInstaller {
public:
    static InstallResult install(const QString& zipFile, const QString& programDir,
                                 const InstallOptions& options = InstallOptions::standard());

    // The texts of the elements named exactly "delete" (case-sensitive), in order, up to the first
    // XML error; empty when the file cannot be opened.
    static QStringList readDeleteList(const QString& xmlFile);
};

} // namespace updater
