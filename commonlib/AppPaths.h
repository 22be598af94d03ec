#pragma once

#include "kvcommonlib_global.h"

#include <QString>

// The program folder: where "config.ini", "Log/", "audio/", "template/" and the local pages live.
// It is the folder of the executable; tests point it at a temporary folder of their own so that
// nothing is ever written into the build tree.
class KVCOMMONLIB_EXPORT AppPaths {
public:
    // The program folder, without a trailing slash.
    static QString baseDir();
    // A path beside the program: baseDir() joined with a relative name ("config.ini", "/Log/").
    static QString filePath(const QString& relative);
    // Sets the program folder for this process; an empty path goes back to the executable's folder.
    static void setBaseDir(const QString& dir);
};
