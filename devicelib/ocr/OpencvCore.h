#pragma once

#include "OpencvOcrResult.h"
#include "kvocrengine_global.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

#include <opencv2/core.hpp>

// Digit recognition by template matching. The templates are the PNG images in the folder
// "template" beside the program and in its sub-folders, read once when the instance is made;
// the first character of a file's name is the character its image shows (3.png, 3_bold.png and
// 3b.png all show a 3), and a later file of an already used name replaces the earlier one. A
// template is best made of a glyph as this class cuts it: white strokes on black, cropped.
//
// An image is turned grey, thresholded to white strokes on black (dark text on a light
// background and light text on a dark one alike), cut into glyphs by a column scan, and each
// glyph gets the character of the template that differs least from it once resized to the
// glyph's size. Called on the GUI thread; OpenCV errors never leave this class. It lives in the
// KvOcrEngine library with OpenCV; the program reaches it through OcrEngine, which opens that
// library when the first image is read.
class KVOCRENGINE_EXPORT OpencvCore {
public:
    // The process-wide instance, made on first use (from any thread) and never deleted. Making
    // it sets OpenCV's per-process thread count to one: the recogniser's images are small.
    static OpencvCore* getInstance();

    // The characters in the image; with keepPieces also the glyph images and their characters.
    // Any image format is accepted; a null image gives an empty result.
    OpencvOcrResult indentifyImage(QImage image, bool keepPieces);
    // The glyphs indentifyImage compares with the templates (white strokes on black), left to
    // right. A glyph may be one pixel wide: a thin "1" or a decimal point.
    QList<cv::Mat> glyphs(const QImage& image);

    // Reads the templates again (after the folder changed; tests point the program folder at a
    // folder of their own first).
    void reloadTemplates();
    int templateCount() const;

    // The image as an 8-bit matrix of its own: four channels (blue, green, red, alpha) for the
    // 32-bit formats, three (blue, green, red) for RGB888, and every other format converted to
    // 32 bits first. A null image gives an empty matrix.
    static cv::Mat qImageToMat(const QImage& image);

    OpencvCore(const OpencvCore&) = delete;
    OpencvCore& operator=(const OpencvCore&) = delete;

private:
    OpencvCore();

    cv::Mat preDealImage(cv::Mat src, bool skipThreshold);
    QList<cv::Mat> splitNum(cv::Mat image);
    QString indentifyNum(cv::Mat glyph, bool unused);
    void initStandMap();

    // File name to template (8-bit, one channel), in file-name order.
    QMap<QString, cv::Mat> m_standMap;
};
