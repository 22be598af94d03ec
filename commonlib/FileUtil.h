#pragma once

#include "kvcommonlib_global.h"

#include <QString>

// Deleting files and folders, and clearing old files out of a folder.
class KVCOMMONLIB_EXPORT FileUtil {
public:
    // False for an empty path or one that does not exist. A file is removed; a folder is removed
    // with all its contents; a symbolic link is removed itself, never what it points to. The
    // result is that of the removal.
    static bool deleteFile(const QString& path);
    // Deletes every file in the folder and its subfolders (hidden ones included, symbolic links
    // not followed) that is more than kKeepDays calendar days old. Folders stay, even when empty.
    // A file's age counts from the earlier of its creation and its last change (on systems that
    // keep no creation time, its last change). What cannot be deleted is skipped.
    static void deleteFileBefore1Week(QString folder);

    static constexpr int kKeepDays = 7;
};
