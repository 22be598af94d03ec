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
    // Unpacks into targetFolder (created when missing), all or nothing. True when at least one
    // entry was unpacked; on false the folder is as it was.
    //
    // Refused as a whole before the folder is touched: an archive whose directory claims more
    // than the file holds; an entry that would land outside the folder (a ".." step, an absolute
    // path or drive, a link, a device) or appears twice; an entry that would be written through a
    // link or junction already in the folder that leads outside it; a file where a folder is or
    // the other way round; an archive larger unpacked than the free space. Every entry is then
    // unpacked beside the folder and its checksum and length checked; only then are the files
    // moved into place, each replaced file first moved aside, and any failure puts everything
    // back.
    static bool unZip(QString zipFile, QString targetFolder);

    // Tests only: moving the unpacked file number n (1 = the first) into place fails; 0 for never.
    static void setFailingMoveForTesting(int n);
};
