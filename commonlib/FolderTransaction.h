#pragma once

#include <QString>
#include <QVector>

#include <functional>

// Puts files into a folder so that the change can be taken back whole: a file that is replaced is
// first moved aside into a backup folder, every folder made is remembered, and rollback() undoes
// the steps in reverse order. Paths given are relative to the root, with "/" separators; the
// caller has checked them (no "..", no links leading out). Internal to KvCommonLib.
class FolderTransaction {
public:
    // root: the folder changed; backupFolder: where replaced files wait (same volume as root).
    FolderTransaction(QString root, QString backupFolder);

    // Makes the folder and any missing folder above it; false when a file stands in the way.
    bool makeFolder(const QString& relative);
    // Moves the staged file to relative, moving a file already there aside first.
    bool placeFile(const QString& stagedFile, const QString& relative);
    // Undoes every step so far, newest first. Steps that cannot be undone are skipped.
    void rollback();

    // Tests only: the move of the file placed as number n (1 = the first) fails; 0 for never.
    static void setFailingPlaceForTesting(int n);

private:
    enum class Kind { MadeFolder, MovedAside, Placed };
    struct Step {
        Kind kind;
        QString path;   // absolute path in the root
        QString backup; // where a moved-aside file waits
    };

    QString m_root;
    QString m_backup;
    QVector<Step> m_steps;
    int m_placed = 0;
};
