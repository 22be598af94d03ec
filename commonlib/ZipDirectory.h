#pragma once

#include <QIODevice>
#include <QtGlobal>

// The central directory of a zip archive, read without trusting any size it claims: every count,
// offset and name, extra-field and comment length is checked against the archive's own size
// (and the records around it) before anything that relies on it is read. An archive whose
// directory claims more than the file holds is refused here, quickly, instead of being read
// field by field by the unpacker. Internal to KvCommonLib.
namespace zipdirectory {

struct Summary {
    bool sound = false;            // every record lies inside the archive
    quint64 entries = 0;           // the number of entries the directory lists
    quint64 uncompressedTotal = 0; // the sum of the entries' unpacked sizes
};

// Reads the archive's end record, central directory and local headers from an open device.
Summary read(QIODevice& archive);

} // namespace zipdirectory
