#include "LogHandler.h"

#include "ui/KvRunnable.h"

#include "AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTextStream>
#include <QThreadPool>

#include <cstring>

namespace {

// Made on the first line and kept for the life of the process.
QMutex& logMutex() {
    static QMutex mutex;
    return mutex;
}

// The message's local time as "yyyy-MM-dd hh:mm:ss,zzz". Turning the clock into local time is
// the dearest part of a line for the caller, so each thread does it once per second and keeps
// the text up to the seconds. What a thread keeps is plain bytes, never an object with a
// destructor: in the Windows build a thread's thread-local storage is freed before the
// destructors of its objects run when the thread ends (a pool thread ends 30 s after its last
// task), and a kept QString then released the freed block's heap links as if they were its data.
QString logTimeText() {
    thread_local qint64 cachedSecond = -1;
    thread_local char cachedPrefix[32];
    thread_local int cachedLength = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = now / 1000;
    if (second != cachedSecond) {
        const QByteArray prefix = QDateTime::fromMSecsSinceEpoch(second * 1000)
                                      .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss,"))
                                      .toLatin1();
        cachedLength = qMin(prefix.size(), static_cast<int>(sizeof(cachedPrefix)));
        std::memcpy(cachedPrefix, prefix.constData(), static_cast<std::size_t>(cachedLength));
        cachedSecond = second;
    }
    return QString::fromLatin1(cachedPrefix, cachedLength) +
           QStringLiteral("%1").arg(now % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

QString logLevelText(QtMsgType type) {
    switch (type) {
    case QtInfoMsg:
        return QStringLiteral(" [Info] ");
    case QtCriticalMsg:
        return QStringLiteral(" [Critical] ");
    case QtFatalMsg:
        return QStringLiteral(" [Fatal] ");
    default:
        return QString();
    }
}

void logMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    const QString level = logLevelText(type);
    if (level.isEmpty())
        return;
    const QString time = logTimeText();
    const QString line = time + level + message;
    if (type == QtFatalMsg) {
        appendLogLine(time, line);
        return;
    }
    QThreadPool::globalInstance()->start(new KvRunnable([time, line]() { appendLogLine(time, line); }), 0);
}

void appendLogLine(QString time, QString line) {
    QMutexLocker locker(&logMutex());
    const QString folder = AppPaths::filePath(QStringLiteral("/Log/"));
    QDir dir(folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        return;
    QFile file(folder + time.left(10) + QStringLiteral(".log"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream out(&file);
    out << line << QStringLiteral("\r\n");
    out.flush();
    file.close();
}

QtMessageHandler installLogHandler() {
    return qInstallMessageHandler(&logMessageHandler);
}
