#pragma once

// The messages the program logs (qInfo, qCritical, ...), collected from every thread while a
// capture runs; the handler installed before still gets each message. Header only.

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

namespace logged {

namespace detail {
inline QMutex& mutex() {
    static QMutex instance;
    return instance;
}
inline QStringList& lines() {
    static QStringList instance;
    return instance;
}
inline QtMessageHandler& previous() {
    static QtMessageHandler instance = nullptr;
    return instance;
}
inline void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        QMutexLocker locker(&mutex());
        lines() << message;
    }
    if (previous())
        previous()(type, context, message);
}
} // namespace detail

// Starts collecting, forgetting what an earlier capture collected.
inline void start() {
    {
        QMutexLocker locker(&detail::mutex());
        detail::lines().clear();
    }
    detail::previous() = qInstallMessageHandler(&detail::record);
}

// Stops collecting; what was collected stays readable.
inline void stop() {
    qInstallMessageHandler(detail::previous());
}

inline QStringList lines() {
    QMutexLocker locker(&detail::mutex());
    return detail::lines();
}

} // namespace logged
