// Draws the program's icon in the nine sizes of the Windows program's icon group and writes them as
// one icon file (run by scripts/build-win64 on the build machine):
//   pelto-appicon OUTPUT.ico [PNG_DIR]
// The icon is resources/image/pelto_ico_32.ico, a white "P" on a rounded square in the theme
// colour, drawn here from its 32-pixel grid so that every size is sharp. Sizes below 256 are
// stored as 32-bit bitmaps with their mask, 256 as PNG. With PNG_DIR, each size is also written
// there as icon_<size>.png for looking at.
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <vector>

namespace {

const int kSizes[] = {16, 20, 24, 32, 40, 48, 64, 96, 256};
const QColor kTheme(0x14, 0x7B, 0xD1);

// The icon on its 32-pixel grid (pixel edges): the square, the stem and bowl of the "P", the hole.
QImage drawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTheme);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6.5, 6.5);
    QPainterPath stem;
    stem.addRect(QRectF(9, 7, 4, 19));
    QPainterPath bowl;
    bowl.addRect(QRectF(9, 7, 14, 11));
    QPainterPath hole;
    hole.addRect(QRectF(14, 10, 5, 5));
    painter.setBrush(Qt::white);
    painter.drawPath(stem.united(bowl).subtracted(hole));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

void putU16(QByteArray& out, quint16 value) {
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

void putU32(QByteArray& out, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xff));
}

// A 32-bit bitmap entry: the header, the colour rows bottom-up (blue, green, red, alpha) and the
// 1-bit mask rows bottom-up (set where the icon is transparent), each mask row padded to 4 bytes.
QByteArray bitmapEntry(const QImage& image) {
    const int size = image.width();
    const int maskStride = ((size + 31) / 32) * 4;
    QByteArray out;
    putU32(out, 40);
    putU32(out, quint32(size));
    putU32(out, quint32(size * 2)); // colour rows and mask rows
    putU16(out, 1);
    putU16(out, 32);
    putU32(out, 0); // no compression
    putU32(out, quint32(size * size * 4 + maskStride * size));
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            out.append(char(qBlue(pixel)));
            out.append(char(qGreen(pixel)));
            out.append(char(qRed(pixel)));
            out.append(char(qAlpha(pixel)));
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < size; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

QByteArray pngEntry(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv); // no display needed: shapes only, drawn into images
    if (argc < 2) {
        std::fprintf(stderr, "usage: pelto-appicon OUTPUT.ico [PNG_DIR]\n");
        return 2;
    }
    const QString pngDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!pngDir.isEmpty())
        QDir().mkpath(pngDir);

    std::vector<QByteArray> entries;
    std::vector<int> sizes;
    for (int size : kSizes) {
        const QImage image = drawIcon(size);
        entries.push_back(size < 256 ? bitmapEntry(image) : pngEntry(image));
        sizes.push_back(size);
        if (!pngDir.isEmpty() &&
            !image.save(QDir(pngDir).filePath(QStringLiteral("icon_%1.png").arg(size)))) {
            std::fprintf(stderr, "pelto-appicon: cannot write the pictures into %s\n", argv[2]);
            return 1;
        }
    }

    // The icon directory: a header, one 16-byte entry per image, then the images.
    QByteArray file;
    putU16(file, 0);
    putU16(file, 1); // icon
    putU16(file, quint16(entries.size()));
    quint32 offset = quint32(6 + 16 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const int size = sizes[i];
        file.append(char(size >= 256 ? 0 : size)); // 0 stands for 256
        file.append(char(size >= 256 ? 0 : size));
        file.append(char(0)); // no palette
        file.append(char(0));
        putU16(file, 1);  // planes
        putU16(file, 32); // bits per pixel
        putU32(file, quint32(entries[i].size()));
        putU32(file, offset);
        offset += quint32(entries[i].size());
    }
    for (const QByteArray& entry : entries)
        file.append(entry);

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
        std::fprintf(stderr, "pelto-appicon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
