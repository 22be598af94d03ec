#include "CamalUtil.h"

QString CamalUtil::CamelToUnderLine(QString text) {
    QString result;
    result.reserve(text.size() * 2);
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) {
            if (i > 0)
                result.append(QLatin1Char('_'));
            result.append(ch.toLower());
        } else {
            result.append(ch);
        }
    }
    return result;
}

QString CamalUtil::UnderLineToCamel(QString text) {
    if (text.isEmpty())
        return text;
    QString result(text.at(0));
    bool afterUnderscore = false;
    for (int i = 1; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('_')) {
            afterUnderscore = true;
            continue;
        }
        if (afterUnderscore && ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            result.append(ch.toUpper());
        else
            result.append(ch);
        afterUnderscore = false;
    }
    return result;
}
