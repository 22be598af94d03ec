#pragma once

// Renders amount strips and the digit templates that recognise them, as a POS shows amounts
// and as a shop would make its templates: one glyph per file, white strokes on black, cropped.
// The point shrinks to a few pixels whose proportions depend on the size, so its templates are
// made at the size the POS shows, while digit templates of one size serve every size.

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

namespace digitstrip {

struct Style {
    QString family = QStringLiteral("DejaVu Sans");
    int pixelSize = 24;
    bool bold = false;
    bool lightOnDark = false; // white digits on a dark background
    bool antialias = false;   // smoothed edges; by default crisp pixels, as most POS screens draw
    int margin = 6;           // blank pixels around the text
    int rightMargin = -1;     // -1: as margin; 0: the last glyph touches the right edge
    int bottomMargin = -1;    // -1: as margin; 0: the glyphs' feet touch the lower edge
    int noise = 0;            // each channel moves up to this much, at random
    quint32 seed = 1;
};

inline QFont font(const Style& style) {
    QFont f(style.family);
    f.setPixelSize(style.pixelSize);
    f.setBold(style.bold);
    f.setStyleStrategy(style.antialias ? QFont::PreferAntialias : QFont::NoAntialias);
    f.setLetterSpacing(QFont::AbsoluteSpacing, qMax(2, style.pixelSize / 10));
    return f;
}

// The text drawn in the style on an RGB32 image just large enough for its ink and the margins.
inline QImage render(const QString& text, const Style& style) {
    const QFont f = font(style);
    const QFontMetrics metrics(f);
    const QColor background = style.lightOnDark ? QColor(30, 40, 60) : QColor(245, 245, 240);
    const QColor foreground = style.lightOnDark ? QColor(250, 250, 220) : QColor(20, 20, 20);
    // Drawn on a roomy canvas first, then cut to the pixels the text really inked.
    QImage canvas(metrics.horizontalAdvance(text) + 4 * style.pixelSize, 3 * style.pixelSize,
                  QImage::Format_RGB32);
    canvas.fill(background);
    {
        QPainter painter(&canvas);
        painter.setFont(f);
        painter.setPen(foreground);
        painter.drawText(QPoint(style.pixelSize, 2 * style.pixelSize), text);
    }
    QRect ink;
    const QRgb plain = background.rgb();
    for (int y = 0; y < canvas.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (line[x] != plain)
                ink |= QRect(x, y, 1, 1);
    }
    const int right = style.rightMargin < 0 ? style.margin : style.rightMargin;
    const int bottom = style.bottomMargin < 0 ? style.margin : style.bottomMargin;
    // A margin of 0 cuts one pixel of the ink, so that the strokes really reach the edge.
    const QRect cut(ink.left() - style.margin, ink.top() - style.margin,
                    style.margin + ink.width() + right - (style.rightMargin == 0 ? 1 : 0),
                    style.margin + ink.height() + bottom - (style.bottomMargin == 0 ? 1 : 0));
    QImage image = canvas.copy(cut);
    if (style.noise > 0) {
        QRandomGenerator random(style.seed);
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                auto move = [&](int v) {
                    return qBound(0, v + int(random.bounded(2 * style.noise + 1)) - style.noise, 255);
                };
                line[x] = qRgb(move(qRed(line[x])), move(qGreen(line[x])), move(qBlue(line[x])));
            }
        }
    }
    return image;
}

// White strokes on black where the image is darker than the recogniser's ink level, cropped to
// the strokes.
inline QImage glyphTemplate(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QImage mask(grey.size(), QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            out[x] = in[x] <= 155 ? 255 : 0;
            if (out[x])
                box |= QRect(x, y, 1, 1);
        }
    }
    return mask.copy(box);
}

// Writes one template per character in the style into folder, named "<character>_<tag>.png".
inline bool writeTemplates(const QString& folder, const Style& style, const QString& tag,
                           const QString& characters = QStringLiteral("0123456789.")) {
    if (!QDir().mkpath(folder))
        return false;
    for (const QChar ch : characters) {
        Style one = style;
        one.lightOnDark = false;
        one.noise = 0;
        const QImage glyph = glyphTemplate(render(QString(ch), one));
        if (!glyph.save(QDir(folder).filePath(QString(ch) + QLatin1Char('_') + tag + QStringLiteral(".png"))))
            return false;
    }
    return true;
}

} // namespace digitstrip
