#include "LogMask.h"

#include <QRegularExpression>

QString LogMask::mask(const QString& text) {
    static const QRegularExpression secret(
        QStringLiteral(R"re("(accessToken|refreshToken|authCode)"(\s*:\s*)"((?:[^"\\]|\\.)*)("?))re"));
    QString result;
    result.reserve(text.size());
    int last = 0;
    QRegularExpressionMatchIterator it = secret.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += text.midRef(last, match.capturedStart() - last);
        const QString name = match.captured(1);
        const QString value = match.captured(3);
        QString masked = QStringLiteral("***");
        if (name == QLatin1String("authCode") && value.size() > 4)
            masked += value.right(4);
        result += QLatin1Char('"') + name + QLatin1Char('"') + match.captured(2) + QLatin1Char('"') + masked +
                  match.captured(4);
        last = match.capturedEnd();
    }
    result += text.midRef(last);
    return result;
}
