#include "ThemeStyle.h"

#include <QApplication>
#include <QFile>

const QString ThemeStyle::RESOURCE = QStringLiteral(":/file/ThemeStyle.css");

QString ThemeStyle::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    file.close();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QString text = QString::fromLatin1(bytes);
    // An empty file still opened: empty, not null.
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

bool ThemeStyle::apply(QApplication* app) {
    const QString style = read(RESOURCE);
    if (style.isNull() || !app)
        return false;
    app->setStyleSheet(style);
    return true;
}
