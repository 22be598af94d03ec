#include "OpencvCore.h"

#include "AppPaths.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

// Dark strokes on a light background are ink below this grey level.
constexpr double kInkThreshold = 155;
// Second pass for light strokes on a dark background.
constexpr double kInvertThreshold = 100;
// A resized template pixel is ink from this level on.
constexpr double kTemplateThreshold = 125;
// Templates whose height-to-width ratio differs more from the glyph's are not compared.
constexpr float kMaxRatioDistance = 5.0f;

// A template file as an 8-bit grey matrix (OpenCV's weights of red, green and blue; alpha
// ignored); empty when it cannot be read. Read through Qt, so that OpenCV's image-file module is
// not needed.
cv::Mat readTemplate(const QString& path) {
    QImage image;
    if (!image.load(path))
        return cv::Mat();
    image = image.convertToFormat(QImage::Format_RGB888);
    if (image.isNull())
        return cv::Mat();
    try {
        const cv::Mat rgb(image.height(), image.width(), CV_8UC3, image.bits(),
                          static_cast<size_t>(image.bytesPerLine()));
        cv::Mat grey;
        cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
        return grey;
    } catch (const cv::Exception& e) {
        qCritical() << "OCR template unreadable:" << path << e.what();
        return cv::Mat();
    }
}

} // namespace

OpencvCore* OpencvCore::getInstance() {
    // Made once, by whichever thread asks first; never deleted.
    static OpencvCore* const instance = new OpencvCore();
    return instance;
}

OpencvCore::OpencvCore() {
    // The strips are a few hundred pixels: handing their rows to OpenCV's thread pool costs far
    // more than it saves, and under load it made every recognition wait for busy pool threads.
    cv::setNumThreads(1);
    initStandMap();
}

void OpencvCore::reloadTemplates() {
    initStandMap();
}

int OpencvCore::templateCount() const {
    return m_standMap.size();
}

void OpencvCore::initStandMap() {
    m_standMap.clear();
    const QDir root(AppPaths::filePath(QStringLiteral("template")));
    if (!root.exists())
        return;
    // The folder itself, then its sub-folders (one level), never the program folder above it.
    QStringList folders{root.absolutePath()};
    const QFileInfoList subFolders =
        root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& info : subFolders)
        folders.append(info.absoluteFilePath());
    for (const QString& folder : folders) {
        // Hidden files too: a template of the point is named ".png" or ".x.png".
        const QFileInfoList files = QDir(folder).entryInfoList(
            {QStringLiteral("*.png")}, QDir::Files | QDir::Hidden | QDir::Readable, QDir::Name);
        for (const QFileInfo& file : files) {
            const cv::Mat image = readTemplate(file.absoluteFilePath());
            if (image.empty())
                m_standMap.remove(file.fileName()); // takes no part in the comparison
            else
                m_standMap.insert(file.fileName(), image);
        }
    }
}

cv::Mat OpencvCore::qImageToMat(const QImage& image) {
    if (image.isNull())
        return cv::Mat();
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                       static_cast<size_t>(image.bytesPerLine()))
            .clone();
    case QImage::Format_RGB888: {
        const cv::Mat rgb(image.height(), image.width(), CV_8UC3, const_cast<uchar*>(image.constBits()),
                          static_cast<size_t>(image.bytesPerLine()));
        cv::Mat bgr;
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        return bgr;
    }
    default:
        // Indexed (through its colour table), grey, mono, 16-bit and the other formats.
        return qImageToMat(image.convertToFormat(QImage::Format_RGB32));
    }
}

cv::Mat OpencvCore::preDealImage(cv::Mat src, bool skipThreshold) {
    cv::Mat grey;
    if (src.channels() == 4)
        cv::cvtColor(src, grey, cv::COLOR_BGRA2GRAY);
    else if (src.channels() == 3)
        cv::cvtColor(src, grey, cv::COLOR_BGR2GRAY);
    else
        grey = src.clone();
    if (!skipThreshold)
        cv::threshold(grey, grey, kInkThreshold, 255, cv::THRESH_BINARY_INV);
    // All four corners ink: the background was dark, so the strokes are the dark part now.
    const int r = grey.rows - 1;
    const int c = grey.cols - 1;
    if (grey.at<uchar>(0, 0) == 255 && grey.at<uchar>(0, c) == 255 && grey.at<uchar>(r, 0) == 255 &&
        grey.at<uchar>(r, c) == 255)
        cv::threshold(grey, grey, kInvertThreshold, 255, cv::THRESH_BINARY_INV);
    return grey;
}

QList<cv::Mat> OpencvCore::splitNum(cv::Mat image) {
    QList<cv::Mat> glyphs;
    const int rows = image.rows;
    const int cols = image.cols;
    auto ink = [&image](int row, int col) { return image.at<uchar>(row, col) != 0; };

    int start = -1, top = -1, last = -1, bottom = -1;
    // A stroke ends where the pixel below is background, or at the image's lower edge.
    auto lowerEnd = [&](int row, int col) {
        if ((row + 1 == rows || !ink(row + 1, col)) && row > bottom)
            bottom = row;
    };
    auto emitGlyph = [&] {
        if (last >= 0 && top >= 0 && bottom >= 0)
            glyphs.append(image(cv::Rect(start, top, last - start + 1, bottom - top + 1)));
        start = top = last = bottom = -1;
    };

    for (int i = 0; i < cols; ++i) {
        if (start < 0) {
            // The first inked column is a glyph of its own already: a "1" or a decimal point of
            // a small font can be one pixel wide, and dropping it changes the amount.
            for (int j = 0; j < rows; ++j) {
                if (!ink(j, i))
                    continue;
                if (start < 0) {
                    start = last = i;
                    top = j;
                }
                lowerEnd(j, i);
            }
            continue;
        }
        bool continued = false;
        for (int j = 0; j < rows; ++j) {
            if (!ink(j, i))
                continue;
            if (ink(j, i - 1) || (j > 0 && ink(j - 1, i - 1)) || (j + 1 < rows && ink(j + 1, i - 1))) {
                continued = true;
                last = i;
            }
            if (j < top)
                top = j;
            lowerEnd(j, i);
        }
        if (!continued) {
            emitGlyph();
            --i; // the same column may start the next glyph
        }
    }
    // A glyph that reaches the right edge ends there.
    if (start >= 0)
        emitGlyph();
    return glyphs;
}

QString OpencvCore::indentifyNum(cv::Mat glyph, bool) {
    const int r = glyph.rows;
    const int c = glyph.cols;
    if (r <= 0 || c <= 0)
        return QString();
    const float ratio = static_cast<float>(static_cast<double>(r) / c);
    QString best;
    bool chosen = false;
    double bestSum = -1;
    float bestDistance = -1;
    cv::Mat resized;
    cv::Mat diff;
    for (auto it = m_standMap.cbegin(); it != m_standMap.cend(); ++it) {
        const cv::Mat& stand = it.value();
        const float standRatio = static_cast<float>(static_cast<double>(stand.rows) / stand.cols);
        const float distance = std::fabs(ratio - standRatio);
        if (distance > kMaxRatioDistance)
            continue;
        cv::resize(stand, resized, cv::Size(c, r), 0, 0, cv::INTER_LINEAR);
        cv::threshold(resized, resized, kTemplateThreshold, 255, cv::THRESH_BINARY);
        cv::absdiff(resized, glyph, diff);
        const double sum = cv::sum(diff)[0];
        if (!chosen || sum < bestSum || (sum == bestSum && distance < bestDistance)) {
            chosen = true;
            best = it.key().left(1);
            bestSum = sum;
            bestDistance = distance;
        }
    }
    return best;
}

QList<cv::Mat> OpencvCore::glyphs(const QImage& image) {
    try {
        const cv::Mat mat = qImageToMat(image);
        if (mat.empty())
            return QList<cv::Mat>();
        return splitNum(preDealImage(mat, false));
    } catch (const cv::Exception& e) {
        qCritical() << "OCR failed:" << e.what();
        return QList<cv::Mat>();
    }
}

OpencvOcrResult OpencvCore::indentifyImage(QImage image, bool keepPieces) {
    OpencvOcrResult result;
    try {
        for (const cv::Mat& glyph : glyphs(image)) {
            const QString s = indentifyNum(glyph, false);
            if (s.isEmpty())
                continue;
            result.text.append(s);
            if (keepPieces) {
                result.pieces.append(glyph);
                result.pieceTexts.append(s);
            }
        }
    } catch (const cv::Exception& e) {
        qCritical() << "OCR failed:" << e.what();
        return OpencvOcrResult();
    }
    return result;
}
