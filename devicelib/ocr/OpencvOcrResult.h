#pragma once

#include "kvocrengine_global.h"

#include <QList>
#include <QString>

#include <opencv2/core.hpp>

// The characters OpencvCore recognised in an image.
class KVOCRENGINE_EXPORT OpencvOcrResult {
public:
    // The recognised characters in reading order, left to right.
    QString text;
    // The glyph images (white strokes on black), only when the caller asked for them.
    QList<cv::Mat> pieces;
    // The character found for each kept glyph, parallel to pieces.
    QList<QString> pieceTexts;
};
