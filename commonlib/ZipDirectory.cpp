#include "ZipDirectory.h"

#include <QByteArray>

namespace zipdirectory {
namespace {

constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kEnd64Signature = 0x06064b50;
constexpr quint32 kEnd64LocatorSignature = 0x07064b50;
constexpr quint32 kCentralSignature = 0x02014b50;
constexpr quint32 kLocalSignature = 0x04034b50;
constexpr qint64 kEndSize = 22;
constexpr qint64 kEnd64Size = 56;
constexpr qint64 kEnd64LocatorSize = 20;
constexpr qint64 kCentralSize = 46;
constexpr qint64 kLocalSize = 30;
constexpr quint32 kZip64Marker = 0xffffffffu;
constexpr quint16 kZip64ExtraId = 0x0001;

quint16 u16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint16(b[0] | (b[1] << 8));
}
quint32 u32(const char* p) {
    return quint32(u16(p)) | (quint32(u16(p + 2)) << 16);
}
quint64 u64(const char* p) {
    return quint64(u32(p)) | (quint64(u32(p + 4)) << 32);
}

// Reads exactly size bytes at offset; empty when they are not all there.
QByteArray readAt(QIODevice& device, qint64 offset, qint64 size) {
    if (offset < 0 || size < 0 || !device.seek(offset))
        return QByteArray();
    QByteArray bytes = device.read(size);
    return bytes.size() == size ? bytes : QByteArray();
}

// The 64-bit sizes and offset of a central record whose 32-bit fields hold the zip64 marker, from
// its zip64 extra field (the fields present in this order, only those that are marked). False
// when the extra field is missing or too short.
bool readZip64Extra(const char* extra, qint64 extraSize, quint64& uncompressed, quint64& compressed,
                    quint64& localOffset) {
    qint64 at = 0;
    while (at + 4 <= extraSize) {
        const quint16 id = u16(extra + at);
        const quint16 length = u16(extra + at + 2);
        if (at + 4 + length > extraSize)
            return false;
        if (id == kZip64ExtraId) {
            const char* field = extra + at + 4;
            qint64 left = length;
            for (quint64* value : {&uncompressed, &compressed, &localOffset}) {
                if (*value != kZip64Marker)
                    continue;
                if (left < 8)
                    return false;
                *value = u64(field);
                field += 8;
                left -= 8;
            }
            return true;
        }
        at += 4 + length;
    }
    return uncompressed != kZip64Marker && compressed != kZip64Marker && localOffset != kZip64Marker;
}

} // namespace

Summary read(QIODevice& archive) {
    Summary summary;
    const qint64 size = archive.size();
    if (size < kEndSize)
        return summary;

    // The end record: the last one whose comment reaches no further than the file does.
    const qint64 tailSize = qMin<qint64>(size, kEndSize + 0xffff);
    const QByteArray tail = readAt(archive, size - tailSize, tailSize);
    if (tail.isEmpty())
        return summary;
    qint64 end = -1;
    for (qint64 at = tailSize - kEndSize; at >= 0; --at) {
        const char* p = tail.constData() + at;
        if (u32(p) == kEndSignature && at + kEndSize + u16(p + 20) <= tailSize) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return summary;
    const char* record = tail.constData() + end;
    const qint64 endOffset = size - tailSize + end;
    if (u16(record + 4) != 0 && u16(record + 4) != 0xffff)
        return summary; // archives split over several disks are not unpacked
    quint64 entries = u16(record + 10);
    quint64 directorySize = u32(record + 12);
    quint64 directoryOffset = u32(record + 16);
    qint64 directoryLimit = endOffset;

    if (entries == 0xffff || directorySize == kZip64Marker || directoryOffset == kZip64Marker) {
        const QByteArray locator = readAt(archive, endOffset - kEnd64LocatorSize, kEnd64LocatorSize);
        if (locator.isEmpty() || u32(locator.constData()) != kEnd64LocatorSignature)
            return summary;
        const quint64 end64Offset = u64(locator.constData() + 8);
        if (end64Offset > quint64(endOffset - kEnd64LocatorSize - kEnd64Size))
            return summary;
        const QByteArray end64 = readAt(archive, qint64(end64Offset), kEnd64Size);
        if (end64.isEmpty() || u32(end64.constData()) != kEnd64Signature)
            return summary;
        entries = u64(end64.constData() + 32);
        directorySize = u64(end64.constData() + 40);
        directoryOffset = u64(end64.constData() + 48);
        directoryLimit = qint64(end64Offset);
    }

    // The directory lies before its end record, and holds at least the fixed part of every entry.
    if (directorySize > quint64(directoryLimit) || directoryOffset > quint64(directoryLimit) - directorySize)
        return summary;
    if (entries > directorySize / kCentralSize)
        return summary;
    // Bytes in front of the archive (a program it was appended to) shift every offset.
    const qint64 prefix = directoryLimit - qint64(directoryOffset + directorySize);
    const qint64 directoryStart = prefix + qint64(directoryOffset);
    const QByteArray directory = readAt(archive, directoryStart, qint64(directorySize));
    if (directory.size() != qint64(directorySize))
        return summary;

    qint64 at = 0;
    for (quint64 i = 0; i < entries; ++i) {
        if (at + kCentralSize > directory.size())
            return summary;
        const char* central = directory.constData() + at;
        if (u32(central) != kCentralSignature)
            return summary;
        quint64 compressed = u32(central + 20);
        quint64 uncompressed = u32(central + 24);
        const qint64 nameSize = u16(central + 28);
        const qint64 extraSize = u16(central + 30);
        const qint64 commentSize = u16(central + 32);
        quint64 localOffset = u32(central + 42);
        const qint64 recordSize = kCentralSize + nameSize + extraSize + commentSize;
        if (at + recordSize > directory.size())
            return summary;
        if (!readZip64Extra(central + kCentralSize + nameSize, extraSize, uncompressed, compressed,
                            localOffset))
            return summary;
        at += recordSize;

        // The entry's local header and data lie before the directory.
        if (localOffset > directoryOffset || directoryOffset - localOffset < quint64(kLocalSize))
            return summary;
        const QByteArray local = readAt(archive, prefix + qint64(localOffset), kLocalSize);
        if (local.isEmpty() || u32(local.constData()) != kLocalSignature)
            return summary;
        const quint64 dataOffset =
            localOffset + kLocalSize + u16(local.constData() + 26) + u16(local.constData() + 28);
        if (dataOffset > directoryOffset || compressed > directoryOffset - dataOffset)
            return summary;
        if (uncompressed > ~quint64(0) - summary.uncompressedTotal)
            return summary;
        summary.uncompressedTotal += uncompressed;
    }
    summary.entries = entries;
    summary.sound = true;
    return summary;
}

} // namespace zipdirectory
