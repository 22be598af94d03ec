#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex& pathMutex() {
    static QMutex mutex;
    return mutex;
}
QString& overrideDir() {
    static QString dir;
    return dir;
}
} // namespace

QString AppPaths::baseDir() {
    {
        QMutexLocker lock(&pathMutex());
        if (!overrideDir().isEmpty())
            return overrideDir();
    }
    return QCoreApplication::applicationDirPath();
}

QString AppPaths::filePath(const QString& relative) {
    QString rel = relative;
    while (rel.startsWith(QLatin1Char('/')) || rel.startsWith(QLatin1Char('\\')))
        rel.remove(0, 1);
    return baseDir() + QLatin1Char('/') + rel;
}

void AppPaths::setBaseDir(const QString& dir) {
    QMutexLocker lock(&pathMutex());
    overrideDir() = dir.isEmpty() ? QString() : QDir::cleanPath(QDir(dir).absolutePath());
}
