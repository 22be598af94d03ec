#pragma once

#include "kvcommonlib_global.h"

#include <QPixmap>
#include <QString>

// QR code pictures (the login QR code) and Code 128 barcode files.
class KVCOMMONLIB_EXPORT ZXingUtil {
public:
    // The QR symbol of the text's local 8-bit bytes (smallest version from 1, error correction L,
    // 8-bit mode, case-sensitive), one pixel per module without a quiet zone, scaled to width ×
    // width pixels without smoothing. Null for an empty text, a width below 1, or a text too long
    // for the largest symbol.
    static QPixmap CreateQrCode(const QString& text, int width);

    // Writes the Code 128 picture of code into barCodeFolder() (made when missing). Returns the
    // path of the file, or an empty text when the code cannot be encoded or the file not written.
    static QString CreateBarCode(const QString& code);

    // The folder of the barcode files: "barcode/" beside the program, with a trailing separator.
    static QString barCodeFolder();
};
