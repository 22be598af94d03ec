#pragma once

#include "kvcommonlib_global.h"

#include <QImage>
#include <QString>

// A Code 128 barcode (code set B) of one code, written as a BMP file into a folder.
// Module strings are texts of 'b' (one bar module, black) and 's' (one space module, white),
// one character per module, left to right.
class KVCOMMONLIB_EXPORT Code128 {
public:
    // Height of the bars and of the whole picture, in pixels.
    static constexpr int kBarHeight = 30;
    static constexpr int kImageHeight = 40;

    // folder ends with a path separator; the file is folder + code + ".bmp".
    Code128(QString code = QString(), QString folder = QString());
    void reset(QString code, QString folder);

    QString code() const { return m_code; }
    QString folder() const { return m_folder; }
    // folder + code + ".bmp".
    QString filePath() const;

    // Builds the module string and writes the picture. False when the code has no set B encoding
    // (empty, or a character outside 32 to 127), when it cannot be part of a file name, or when
    // the file cannot be written.
    bool start();

    // The module string of the code: Start B, one symbol per character, the check symbol (104 plus
    // position times value, modulo 103), the stop symbol. Empty when the code has no set B encoding.
    QString BuildBarString() const;

    // Draws the module string with the caption "S/N:" + code and writes it as BMP to filePath().
    // Returns the picture (null for an empty module string); a failed write leaves the picture.
    QImage KiCode128C(const QString& bars, bool* saved = nullptr) const;

    // The picture of a module string and its caption, as KiCode128C draws it.
    static QImage drawBarcode(const QString& bars, const QString& code);

    // The module string of one symbol value 0 to 105 (empty for other values).
    static QString AddSimpleTag(int value);

    // Whether every character of code has a set B value (32 to 127) and the code is not empty.
    static bool isEncodable(const QString& code);

private:
    QString m_code;
    QString m_folder;
};
