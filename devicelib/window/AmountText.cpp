#include "AmountText.h"

#include <QStringList>

namespace {

// The ASCII digit or point of a character, or 0.
char plain(QChar ch) {
    const ushort u = ch.unicode();
    if (u >= '0' && u <= '9')
        return static_cast<char>(u);
    if (u >= 0xFF10 && u <= 0xFF19) // full-width digits
        return static_cast<char>('0' + (u - 0xFF10));
    if (u == '.' || u == 0xFF0E) // full-width full stop
        return '.';
    return 0;
}

bool isDigit(const QString& text, int i) {
    const char c = i >= 0 && i < text.size() ? plain(text.at(i)) : 0;
    return c >= '0' && c <= '9';
}

bool isPoint(const QString& text, int i) {
    return i >= 0 && i < text.size() && plain(text.at(i)) == '.';
}

// A thousands separator: a comma after a digit, followed by exactly three digits.
bool isSeparator(const QString& text, int i) {
    if (i < 0 || i >= text.size() || text.at(i) != QLatin1Char(','))
        return false;
    return isDigit(text, i - 1) && isDigit(text, i + 1) && isDigit(text, i + 2) && isDigit(text, i + 3) &&
           !isDigit(text, i + 4);
}

} // namespace

QString AmountText::take(const QString& text) {
    QStringList numbers;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const bool startsWithDigit = isDigit(text, i);
        const bool startsWithPoint =
            isPoint(text, i) && isDigit(text, i + 1) && !isDigit(text, i - 1) && !isPoint(text, i - 1);
        if (!startsWithDigit && !startsWithPoint) {
            ++i;
            continue;
        }
        QString number;
        bool pointTaken = false;
        while (i < n) {
            if (isDigit(text, i)) {
                number.append(QLatin1Char(plain(text.at(i))));
            } else if (isPoint(text, i) && !pointTaken && isDigit(text, i + 1)) {
                number.append(QLatin1Char('.'));
                pointTaken = true;
            } else if (!pointTaken && isSeparator(text, i)) {
                // left out
            } else {
                break;
            }
            ++i;
        }
        numbers.append(number);
    }
    for (int k = numbers.size() - 1; k >= 0; --k)
        if (numbers.at(k).contains(QLatin1Char('.')))
            return numbers.at(k);
    return numbers.isEmpty() ? QString() : numbers.last();
}
