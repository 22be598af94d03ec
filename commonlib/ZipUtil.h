#pragma once

#include "kvcommonlib_global.h"

#include <QString>

// Packing a folder into a zip file and unpacking one into a folder.
class KVCOMMONLIB_EXPORT ZipUtil {
public:
    // Packs the folder (first) with all its subfolders into a new zip file (second). False when
    // the folder does not exist or the archive cannot be written.
    static bool compress(QString folder, QString zipFile);
    // Unpacks the zip file into the program folder, overwriting files of the same names.
    static bool unZip(QString zipFile);
    // Unpacks into targetFolder (created when missing). True when at least one entry was
    // unpacked. An archive with an entry that would land outside the folder (a ".." step, an
    // absolute path or drive, a symbolic link) is refused as a whole before anything is written.
    static bool unZip(QString zipFile, QString targetFolder);
};
