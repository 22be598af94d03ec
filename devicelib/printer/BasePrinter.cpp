#include "BasePrinter.h"

#include "PrinterHelper.h"
#include "PrinterTransportSettings.h"

#include <algorithm>

namespace {

constexpr int kFeedDotsPerUnit = 50;

// The flattened lines of a document: hidden lines dropped, list lines replaced by their lines
// (one level: a list inside a list prints nothing).
QList<PrintData> flatten(const QList<PrintData>& lines) {
    QList<PrintData> flat;
    for (const PrintData& line : lines) {
        if (!line.isPrint)
            continue;
        if (line.type == PrintData::TypeList)
            flat.append(line.listData);
        else
            flat.append(line);
    }
    return flat;
}

// Character columns a character of the line's size takes: 1, 2 for font 1, 3 for font 2.
int measureFactor(int font) {
    if (font == 1)
        return 2;
    if (font == 2)
        return 3;
    return 1;
}

// The divisor that turns printed columns into characters of the line's size. Negative sizes
// print at normal size, so they count as normal here too.
int sizeDivisor(int font) {
    return std::max(font, 0) + 1;
}

// Bytes of the first character of a GBK text: a two-byte character or one byte.
std::size_t firstCharacterLength(const std::string& text) {
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) >= 0x80)
        return 2;
    return text.empty() ? 0 : 1;
}

} // namespace

BasePrinter::BasePrinter(std::string name)
    : m_name(std::move(name)), m_writeTimeout(PrinterTransportSettings::writeTimeoutMs()) {}

BasePrinter::~BasePrinter() = default;

bool BasePrinter::printList(const QList<PrintData>& lines, int copies) {
    if (copies < 1)
        return false;
    return writeData(buildDocument(lines, copies));
}

std::string BasePrinter::buildDocument(const QList<PrintData>& lines, int copies) {
    if (copies < 1)
        return std::string();
    m_pendingRow.clear();
    m_overflow = false;

    std::string body = PrinterHelper::getSetupCommand();
    for (const PrintData& line : flatten(lines)) {
        if (!line.isPrint)
            continue;
        switch (line.type) {
        case PrintData::TypeText:
            if (line.width > 0) {
                formatLine(line, body);
            } else {
                body += PrinterHelper::getBoldCommand(line.isBold);
                body += PrinterHelper::getAlignCommand(line.align);
                body += PrinterHelper::getFontCommand(line.font);
                body += PrinterHelper::getTextLine(line.text + line.value, line.isLn);
            }
            break;
        case PrintData::TypeFeed:
            if (line.feedPaperCount > 0) {
                const long long dots = static_cast<long long>(line.feedPaperCount) * kFeedDotsPerUnit;
                body += PrinterHelper::getFeedCommand(static_cast<int>(std::min<long long>(dots, 1 << 30)));
            }
            break;
        case PrintData::TypeCashDrawer:
            body += PrinterHelper::getCashDrawerCommand();
            break;
        default:
            break;
        }
    }
    body += PrinterHelper::getCutCommand();
    m_pendingRow.clear();
    m_overflow = false;

    if (copies == 1)
        return body;
    std::string document;
    document.reserve((body.size() + 64) * static_cast<std::size_t>(copies));
    for (int copy = 1; copy <= copies; ++copy) {
        document += pageHeader(copy);
        document += body;
    }
    return document;
}

void BasePrinter::formatLine(const PrintData& line, std::string& body) {
    formatColumn(line, body);
    // A complete row whose columns overflowed is followed by continuation rows until every
    // column is printed to its end. Each continuation row takes at least one character of an
    // overflowing column, so this ends.
    while (line.isLn && m_overflow) {
        m_overflow = false;
        const QList<PrintData> row = std::move(m_pendingRow);
        m_pendingRow.clear();
        for (const PrintData& column : row)
            formatColumn(column, body);
    }
    if (line.isLn) {
        m_overflow = false;
        m_pendingRow.clear();
    }
}

void BasePrinter::formatColumn(const PrintData& line, std::string& body) {
    const std::string full = line.text + line.value;
    const long long measured = static_cast<long long>(full.size()) * measureFactor(line.font);
    const int divisor = sizeDivisor(line.font);

    if (measured > line.width) {
        std::size_t fit = getFitLength(full, line.width / divisor);
        // A column narrower than the next character still prints that character, so that the
        // continuation rows always make progress.
        if (fit == 0)
            fit = firstCharacterLength(full);
        PrintData rest = line;
        rest.text.clear();
        rest.value = full.substr(fit);
        if (rest.value.empty()) {
            // Only such a forced character was left: the column is done.
            rest.font = 0;
        } else {
            m_overflow = true;
        }
        m_pendingRow.append(rest);
        body += PrinterHelper::getFontCommand(line.font);
        body += PrinterHelper::getBoldCommand(line.isBold);
        body += PrinterHelper::getTextLine(full.substr(0, fit), line.isLn);
        return;
    }

    PrintData blank = line;
    blank.text.clear();
    blank.value.clear();
    blank.font = 0;
    m_pendingRow.append(blank);

    const std::size_t count = static_cast<std::size_t>((line.width - measured) / divisor);
    std::string padded;
    switch (line.align) {
    case PrintData::AlignLeft:
        padded = full + std::string(count, ' ');
        break;
    case PrintData::AlignCenter:
        padded = std::string(count / 2, ' ') + full + std::string(count / 2 + count % 2, ' ');
        break;
    case PrintData::AlignRight:
        padded = std::string(count, ' ') + full;
        break;
    case PrintData::AlignSpread:
        padded = line.text + std::string(count, ' ') + line.value;
        break;
    default:
        padded = full;
        break;
    }
    body += PrinterHelper::getFontCommand(line.font);
    body += PrinterHelper::getBoldCommand(line.isBold);
    body += PrinterHelper::getTextLine(padded, line.isLn);
}

std::size_t BasePrinter::getFitLength(const std::string& text, int columns) {
    if (text.empty())
        return 0;
    if (columns >= 0 && text.size() <= static_cast<std::size_t>(columns))
        return text.size();
    std::size_t bytes = 0;
    int used = 0;
    while (bytes < text.size()) {
        if (static_cast<unsigned char>(text[bytes]) < 0x80) {
            if (used + 1 > columns)
                break;
            used += 1;
            bytes += 1;
        } else {
            // A lone high byte at the end takes no column and is left for the next row.
            if (bytes + 1 >= text.size() || used + 2 > columns)
                break;
            used += 2;
            bytes += 2;
        }
    }
    return bytes;
}

std::string BasePrinter::pageHeader(int copy) {
    std::string header = PrinterHelper::getBoldCommand(false);
    header += PrinterHelper::getAlignCommand(PrintData::AlignCenter);
    header += PrinterHelper::getFontCommand(0);
    header += PrinterHelper::getTextLine("------------(Page " + std::to_string(copy) + ")------------", true);
    return header;
}
