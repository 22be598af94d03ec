#pragma once

#include <QString>

namespace updater {

class ZipUtil {
public:
    // Unpacks zipFile into targetFolder (made when missing). True when at least one entry was
    // unpacked. The archive is checked as a whole before anything is written: an entry whose name
    // is not a plain path below the folder (SafePath::relative), a symbolic link, a device or any
    // other entry that is neither a file nor a folder refuses the whole archive, and so does an
    // archive that cannot be read. A failure part-way may leave what was written so far, which is
    // why Update unpacks into a staging folder of its own.
    static bool unZip(const QString& zipFile, const QString& targetFolder);
};

} // namespace updater
