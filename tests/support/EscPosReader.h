#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// Reads the ESC/POS documents the receipt printers receive back into printed rows, and paints
// them as a picture of the paper for a person to look at.
//
// Understood: text (GBK) ended by LF, ESC @, FS &, ESC 9 n, ESC E n (bold), ESC a n (alignment,
// also as the digits '0'..'2'), GS ! n (size: the low nibble), ESC J n (feed n dots), ESC p m t1
// t2 (cash drawer), GS V m (cut). Any other ESC, FS or GS sequence is counted as unknown and its
// first two bytes skipped.
class EscPosReader {
public:
    // One run of text printed with the same size and weight.
    struct Segment {
        QString text;
        int size = 0; // 0 normal, 1 double, 2 triple width and height
        bool bold = false;
    };

    struct Row {
        enum Kind { Text, Feed, Cut, CashDrawer };
        Kind kind = Text;
        // Text rows: the segments in printed order, the alignment in force when the row ended.
        QList<Segment> segments;
        int align = 0; // 0 left, 1 centre, 2 right
        // Feed rows: the dots fed.
        int feedDots = 0;

        // The whole printed text of the row (segments joined, padding included).
        QString text() const;
        // The size and weight of the row's first segment.
        int size() const { return segments.isEmpty() ? 0 : segments.first().size; }
        bool bold() const { return !segments.isEmpty() && segments.first().bold; }
    };

    struct Receipt {
        QList<Row> rows;
        int unknownCommands = 0;
        // Text still unterminated at the end of the document.
        QString trailingText;

        // The text rows' texts, in order.
        QStringList texts() const;
        // The text rows' texts with trailing blanks removed.
        QStringList trimmedTexts() const;
        // The first text row whose text starts with prefix, or null.
        const Row* rowStartingWith(const QString& prefix) const;
        int count(Row::Kind kind) const;
        // The receipt split at its cuts (one part per printed copy).
        QList<Receipt> copies() const;
    };

    static Receipt read(const QByteArray& document);

    // The receipt on paper of the given width in character columns (32: 58 mm; 48: 80 mm): one
    // column is 12 pixels, a row 24 pixels times the size; feeds in dots; cuts as a dashed line.
    static QImage paint(const Receipt& receipt, int columns = 32);
    // paint() saved as a PNG file; false when it could not be written.
    static bool savePng(const Receipt& receipt, const QString& path, int columns = 32);
};
