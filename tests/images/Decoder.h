#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

#ifdef PELTO_HAVE_ZBAR
#include <zbar.h>
#endif

// Reads every barcode and QR code in a picture with zbar: (symbol type name, data) per symbol.
// The picture is turned to 8-bit grey and given a white margin of `margin` pixels first.
inline QList<QPair<QString, QByteArray>> decodeSymbols(const QImage& picture, int margin = 40) {
#ifdef PELTO_HAVE_ZBAR
    using namespace zbar;
#endif
    QList<QPair<QString, QByteArray>> found;
#ifdef PELTO_HAVE_ZBAR
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width() + 2 * margin, height = grey.height() + 2 * margin;
    QByteArray raw(width * height, char(255));
    for (int y = 0; y < grey.height(); ++y)
        memcpy(raw.data() + (y + margin) * width + margin, grey.constScanLine(y), grey.width());

    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, width, height);
    zbar_image_set_data(image, raw.constData(), raw.size(), nullptr);
    zbar_scan_image(scanner, image);
    for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image); symbol;
         symbol = zbar_symbol_next(symbol)) {
        found.append({QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(symbol))),
                      QByteArray(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)))});
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
#else
    Q_UNUSED(picture);
    Q_UNUSED(margin);
#endif
    return found;
}

inline bool haveDecoder() {
#ifdef PELTO_HAVE_ZBAR
    return true;
#else
    return false;
#endif
}
