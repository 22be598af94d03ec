#include "ZXingUtil.h"

#include "AppPaths.h"
#include "Code128.h"

#include <QDir>
#include <QImage>
#include <QVector>

#include <qrencode.h>

QPixmap ZXingUtil::CreateQrCode(const QString& text, int width) {
    if (text.isEmpty() || width < 1)
        return QPixmap();
    const QByteArray bytes = text.toLocal8Bit();
    QRcode* symbol = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (!symbol)
        return QPixmap();

    const int size = symbol->width;
    QImage image(size, size, QImage::Format_Indexed8);
    image.setColorTable(QVector<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 0, 0)});
    for (int y = 0; y < size; ++y) {
        uchar* line = image.scanLine(y);
        const unsigned char* modules = symbol->data + y * size;
        for (int x = 0; x < size; ++x)
            line[x] = (modules[x] & 1) ? 1 : 0;
    }
    QRcode_free(symbol);
    return QPixmap::fromImage(image.scaled(width, width, Qt::KeepAspectRatio, Qt::FastTransformation));
}

QString ZXingUtil::barCodeFolder() {
    return AppPaths::filePath(QStringLiteral("barcode/"));
}

QString ZXingUtil::CreateBarCode(const QString& code) {
    const QString folder = barCodeFolder();
    if (!QDir().mkpath(folder))
        return QString();
    Code128 barcode(code, folder);
    return barcode.start() ? barcode.filePath() : QString();
}
