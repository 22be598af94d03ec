#include "EscPosReader.h"

#include <QFont>
#include <QPainter>
#include <QTextCodec>

#include <algorithm>

namespace {

constexpr char ESC = 0x1B;
constexpr char FS = 0x1C;
constexpr char GS = 0x1D;
constexpr char LF = 0x0A;
constexpr char CR = 0x0D;

constexpr int kColumnPixels = 12;
constexpr int kRowPixels = 24;
constexpr int kRowGap = 6;
constexpr int kMargin = 16;

QString fromGbk(const QByteArray& bytes) {
    static QTextCodec* gbk = QTextCodec::codecForName("GBK");
    return gbk ? gbk->toUnicode(bytes) : QString::fromLatin1(bytes);
}

// The reader's state while it walks a document.
class Parser {
public:
    explicit Parser(const QByteArray& data) : m_data(data) {}

    EscPosReader::Receipt run() {
        while (m_pos < m_data.size()) {
            const char byte = m_data.at(m_pos);
            if (byte == ESC)
                escape();
            else if (byte == GS)
                group();
            else if (byte == FS)
                fileSeparator();
            else if (byte == LF)
                endRow(1);
            else if (byte == CR)
                m_pos += 1;
            else
                text();
        }
        flushSegment();
        for (const EscPosReader::Segment& segment : m_row.segments)
            m_receipt.trailingText += segment.text;
        return m_receipt;
    }

private:
    int arg(int offset) const {
        return m_pos + offset < m_data.size() ? static_cast<unsigned char>(m_data.at(m_pos + offset)) : -1;
    }

    void escape() {
        switch (arg(1)) {
        case '@': // initialise
            flushSegment();
            m_bold = false;
            m_size = 0;
            m_align = 0;
            m_pos += 2;
            break;
        case '9': // character code table
            m_pos += 3;
            break;
        case 'E':
            flushSegment();
            m_bold = (arg(2) & 1) != 0;
            m_pos += 3;
            break;
        case 'a':
            flushSegment();
            m_align = arg(2) & 0x03;
            m_pos += 3;
            break;
        case 'J':
            flushRowIfAny();
            addRow(EscPosReader::Row::Feed, std::max(arg(2), 0));
            m_pos += 3;
            break;
        case 'p':
            addRow(EscPosReader::Row::CashDrawer, 0);
            m_pos += 5;
            break;
        default:
            ++m_receipt.unknownCommands;
            m_pos += 2;
            break;
        }
    }

    void group() {
        switch (arg(1)) {
        case '!':
            flushSegment();
            m_size = arg(2) & 0x0F;
            m_pos += 3;
            break;
        case 'V':
            flushRowIfAny();
            addRow(EscPosReader::Row::Cut, 0);
            m_pos += 3;
            break;
        default:
            ++m_receipt.unknownCommands;
            m_pos += 2;
            break;
        }
    }

    void fileSeparator() {
        if (arg(1) == '&') { // Chinese characters on
            m_pos += 2;
            return;
        }
        ++m_receipt.unknownCommands;
        m_pos += 2;
    }

    void text() {
        const int start = m_pos;
        while (m_pos < m_data.size()) {
            const char byte = m_data.at(m_pos);
            if (byte == ESC || byte == GS || byte == FS || byte == LF || byte == CR)
                break;
            // A two-byte character is taken whole.
            m_pos += static_cast<unsigned char>(byte) >= 0x80 && m_pos + 1 < m_data.size() ? 2 : 1;
        }
        m_pending += m_data.mid(start, m_pos - start);
    }

    void flushSegment() {
        if (m_pending.isEmpty())
            return;
        EscPosReader::Segment segment;
        segment.text = fromGbk(m_pending);
        segment.size = m_size;
        segment.bold = m_bold;
        m_row.segments.append(segment);
        m_pending.clear();
    }

    void endRow(int advance) {
        flushSegment();
        m_row.kind = EscPosReader::Row::Text;
        m_row.align = m_align;
        m_receipt.rows.append(m_row);
        m_row = EscPosReader::Row();
        m_pos += advance;
    }

    void flushRowIfAny() {
        flushSegment();
        if (!m_row.segments.isEmpty())
            endRow(0);
    }

    void addRow(EscPosReader::Row::Kind kind, int dots) {
        EscPosReader::Row row;
        row.kind = kind;
        row.feedDots = dots;
        m_receipt.rows.append(row);
    }

    const QByteArray& m_data;
    int m_pos = 0;
    bool m_bold = false;
    int m_size = 0;
    int m_align = 0;
    QByteArray m_pending;
    EscPosReader::Row m_row;
    EscPosReader::Receipt m_receipt;
};

// Columns a text takes: its GBK bytes.
int columnsOf(const QString& text) {
    static QTextCodec* gbk = QTextCodec::codecForName("GBK");
    return gbk ? gbk->fromUnicode(text).size() : text.size();
}

// One printed character with the style of its segment.
struct Glyph {
    QChar ch;
    int columns; // at its size
    int size;
    bool bold;
};

// A text row as the paper shows it: wrapped into lines of at most columns character columns.
QList<QList<Glyph>> wrap(const EscPosReader::Row& row, int columns) {
    QList<QList<Glyph>> lines{{}};
    int used = 0;
    for (const EscPosReader::Segment& segment : row.segments) {
        for (const QChar ch : segment.text) {
            const int width = columnsOf(QString(ch)) * (segment.size + 1);
            if (used > 0 && used + width > columns) {
                lines.append(QList<Glyph>());
                used = 0;
            }
            lines.last().append({ch, width, segment.size, segment.bold});
            used += width;
        }
    }
    return lines;
}

int lineHeight(const QList<Glyph>& line) {
    int size = 0;
    for (const Glyph& glyph : line)
        size = std::max(size, glyph.size);
    return kRowPixels * (size + 1) + kRowGap;
}

int rowHeight(const EscPosReader::Row& row, int columns) {
    switch (row.kind) {
    case EscPosReader::Row::Text: {
        int height = 0;
        for (const QList<Glyph>& line : wrap(row, columns))
            height += lineHeight(line);
        return height;
    }
    case EscPosReader::Row::Feed:
        return row.feedDots;
    case EscPosReader::Row::Cut:
        return kRowPixels;
    case EscPosReader::Row::CashDrawer:
        return 0;
    }
    return 0;
}

} // namespace

QString EscPosReader::Row::text() const {
    QString joined;
    for (const Segment& segment : segments)
        joined += segment.text;
    return joined;
}

QStringList EscPosReader::Receipt::texts() const {
    QStringList result;
    for (const Row& row : rows) {
        if (row.kind == Row::Text)
            result << row.text();
    }
    return result;
}

QStringList EscPosReader::Receipt::trimmedTexts() const {
    QStringList result;
    for (const QString& text : texts()) {
        int end = text.size();
        while (end > 0 && text.at(end - 1).isSpace())
            --end;
        result << text.left(end);
    }
    return result;
}

const EscPosReader::Row* EscPosReader::Receipt::rowStartingWith(const QString& prefix) const {
    for (const Row& row : rows) {
        if (row.kind == Row::Text && row.text().startsWith(prefix))
            return &row;
    }
    return nullptr;
}

int EscPosReader::Receipt::count(Row::Kind kind) const {
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [kind](const Row& row) { return row.kind == kind; }));
}

QList<EscPosReader::Receipt> EscPosReader::Receipt::copies() const {
    QList<Receipt> parts;
    Receipt current;
    for (const Row& row : rows) {
        current.rows.append(row);
        if (row.kind == Row::Cut) {
            parts.append(current);
            current = Receipt();
        }
    }
    if (!current.rows.isEmpty())
        parts.append(current);
    return parts;
}

EscPosReader::Receipt EscPosReader::read(const QByteArray& document) {
    return Parser(document).run();
}

QImage EscPosReader::paint(const Receipt& receipt, int columns) {
    const int paperWidth = columns * kColumnPixels;
    int height = 2 * kMargin;
    for (const Row& row : receipt.rows)
        height += rowHeight(row, columns);
    QImage image(paperWidth + 2 * kMargin, std::max(height, 2 * kMargin + 1), QImage::Format_RGB32);
    image.fill(Qt::white);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    int y = kMargin;
    for (const Row& row : receipt.rows) {
        if (row.kind == Row::Cut) {
            painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
            painter.drawLine(0, y + kRowPixels / 2, image.width(), y + kRowPixels / 2);
        }
        if (row.kind != Row::Text) {
            y += rowHeight(row, columns);
            continue;
        }
        for (const QList<Glyph>& line : wrap(row, columns)) {
            int lineColumns = 0;
            for (const Glyph& glyph : line)
                lineColumns += glyph.columns;
            int x = kMargin;
            if (row.align == 1)
                x += (columns - lineColumns) / 2 * kColumnPixels;
            else if (row.align == 2)
                x += (columns - lineColumns) * kColumnPixels;
            const int h = lineHeight(line);
            painter.setPen(Qt::black);
            for (const Glyph& glyph : line) {
                const int scale = glyph.size + 1;
                QFont font(QStringLiteral("WenQuanYi Micro Hei"));
                font.setPixelSize(kRowPixels - 2);
                font.setBold(glyph.bold);
                painter.save();
                // Characters of a line share its baseline: larger ones grow upwards from it.
                painter.translate(x, y + h - kRowGap - kRowPixels * scale);
                painter.scale(scale, scale);
                painter.setFont(font);
                painter.drawText(QRect(0, 0, glyph.columns / scale * kColumnPixels, kRowPixels),
                                 Qt::AlignCenter, QString(glyph.ch));
                painter.restore();
                x += glyph.columns * kColumnPixels;
            }
            y += h;
        }
    }
    // The paper's edges.
    painter.setPen(QPen(QColor(220, 220, 220), 1));
    painter.drawLine(kMargin - 1, 0, kMargin - 1, image.height());
    painter.drawLine(kMargin + paperWidth, 0, kMargin + paperWidth, image.height());
    return image;
}

bool EscPosReader::savePng(const Receipt& receipt, const QString& path, int columns) {
    return paint(receipt, columns).save(path, "PNG");
}
