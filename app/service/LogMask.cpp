#include "LogMask.h"

#include <QRegularExpression>

namespace {

// Replaces the value (captured 3) of every match of pattern; captures 1 and 2 are the member's
// name and what stands between name and value, quote the quote as it is written there.
QString maskMembers(const QString& text, const QRegularExpression& pattern, const QString& quote) {
    QString result;
    result.reserve(text.size());
    int last = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += text.midRef(last, match.capturedStart() - last);
        const QString name = match.captured(1);
        const QString value = match.captured(3);
        QString masked = QStringLiteral("***");
        if (name == QLatin1String("authCode") && value.size() > 4)
            masked += value.right(4);
        result += quote + name + quote + match.captured(2) + quote + masked + match.captured(4);
        last = match.capturedEnd();
    }
    result += text.midRef(last);
    return result;
}

} // namespace

QString LogMask::mask(const QString& text) {
    static const QRegularExpression member(
        QStringLiteral(R"re("(accessToken|refreshToken|authCode)"(\s*:\s*)"((?:[^"\\]|\\.)*)("?))re"));
    // The same members inside a JSON text that is itself a string value: {\"authCode\":\"...\"}.
    static const QRegularExpression escapedMember(
        QStringLiteral(R"re(\\"(accessToken|refreshToken|authCode)\\"(\s*:\s*)\\"([^"\\]*)((?:\\")?))re"));
    return maskMembers(maskMembers(text, member, QStringLiteral("\"")), escapedMember,
                       QStringLiteral("\\\""));
}
