#pragma once

// Amount strips in two typefaces whose strokes are one pixel wide, as small POS screens draw
// them: the "1" is a bare stem one pixel wide and the decimal point a single pixel. Each glyph is
// drawn into a cell of its own, two blank columns apart.

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QString>
#include <QVector>

namespace thindigits {

enum class Face {
    Segments, // seven straight segments, as an LCD draws them
    Strokes,  // lines and ellipses of a thin sans
};

constexpr int kMargin = 4;
constexpr int kSpacing = 2;

inline int cellWidth(QChar ch, int height) {
    if (ch == QLatin1Char('.'))
        return 1;
    return (height + 1) / 2;
}

// Draws one glyph with its top left corner at the origin, in a cell height pixels high.
inline void drawGlyph(QPainter& painter, QChar ch, Face face, int height) {
    if (ch == QLatin1Char('.')) {
        painter.drawPoint(0, height - 1);
        return;
    }
    const int w = cellWidth(ch, height) - 1; // rightmost column
    const int h = height - 1;                // bottom row
    const int m = h / 2;                     // middle row
    const int digit = ch.digitValue();
    if (face == Face::Segments) {
        // Segments a (top), b, c (right), d (bottom), e, f (left), g (middle).
        const QLine a(0, 0, w, 0), b(w, 0, w, m), c(w, m, w, h), d(0, h, w, h), e(0, m, 0, h), f(0, 0, 0, m),
            g(0, m, w, m);
        const QVector<QVector<QLine>> segments = {
            {a, b, c, d, e, f}, {b, c},       {a, b, g, e, d},
            {a, b, g, c, d},    {f, g, b, c}, {a, f, g, c, d},
            {a, f, g, e, c, d}, {a, b, c},    {a, b, c, d, e, f, g},
            {a, b, c, d, f, g},
        };
        painter.drawLines(segments.at(digit));
        return;
    }
    switch (digit) {
    case 0:
        painter.drawEllipse(0, 0, w, h);
        break;
    case 1:
        painter.drawLine(w / 2, 0, w / 2, h);
        break;
    case 2:
        painter.drawArc(0, 0, w, m, 0, 180 * 16);
        painter.drawLine(w, m / 2, 0, h);
        painter.drawLine(0, h, w, h);
        break;
    case 3:
        painter.drawArc(0, 0, w, m, -90 * 16, 270 * 16);
        painter.drawArc(0, m, w, h - m, -180 * 16, 270 * 16);
        break;
    case 4:
        painter.drawLine(w - 1, 0, w - 1, h);
        painter.drawLine(w - 1, 0, 0, 2 * h / 3);
        painter.drawLine(0, 2 * h / 3, w, 2 * h / 3);
        break;
    case 5:
        painter.drawLine(w, 0, 0, 0);
        painter.drawLine(0, 0, 0, m);
        painter.drawArc(0, m - 1, w, h - m + 1, -180 * 16, 270 * 16);
        break;
    case 6:
        painter.drawEllipse(0, m, w, h - m);
        painter.drawArc(0, 0, 2 * w, 2 * m + 2, 90 * 16, 90 * 16);
        break;
    case 7:
        painter.drawLine(0, 0, w, 0);
        painter.drawLine(w, 0, w / 3, h);
        break;
    case 8:
        painter.drawEllipse(0, 0, w, m);
        painter.drawEllipse(0, m, w, h - m);
        break;
    case 9:
        painter.drawEllipse(0, 0, w, m);
        painter.drawLine(w, m / 2, w, h);
        break;
    default:
        break;
    }
}

// The text in black on a light background (RGB32), glyphs height pixels high.
inline QImage render(const QString& text, Face face, int height) {
    int width = 2 * kMargin - kSpacing;
    for (const QChar ch : text)
        width += cellWidth(ch, height) + kSpacing;
    QImage image(width, height + 2 * kMargin, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 235));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(25, 25, 25), 0)); // one pixel, whatever the transformation
    int x = kMargin;
    for (const QChar ch : text) {
        painter.save();
        painter.translate(x, kMargin);
        drawGlyph(painter, ch, face, height);
        painter.restore();
        x += cellWidth(ch, height) + kSpacing;
    }
    return image;
}

} // namespace thindigits
