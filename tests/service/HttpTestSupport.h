#pragma once

#include "model/HttpData.h"
#include "ui/Toast.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include <memory>

// Collects what reaches one service callback: every call, and whether it came on the GUI thread.
struct CallbackRecord {
    struct Call {
        RESPONSE_STATUS status;
        HttpData data;
        bool onGuiThread;
    };
    QList<Call> calls;

    static HttpCallback into(const std::shared_ptr<CallbackRecord>& record) {
        return [record](RESPONSE_STATUS status, HttpData data) {
            record->calls.append({status, data, QThread::currentThread() == qApp->thread()});
        };
    }
};

// Lets the requests of an earlier case finish and their callbacks run, so that nothing of it
// reaches the service or the cache after the next case has begun.
inline void settleEarlierRequests() {
    for (int round = 0; round < 5; ++round) { // a callback may start the next request of a chain
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

// Toasts already counted by an earlier check.
inline QList<QPointer<Toast>>& seenToasts() {
    static QList<QPointer<Toast>> seen;
    return seen;
}

// The texts of the toasts made since the last closeToastsAndDialogs().
inline QStringList toastTexts() {
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        Toast* toast = qobject_cast<Toast*>(widget);
        if (toast && !seenToasts().contains(toast))
            texts << toast->text();
    }
    return texts;
}

// Sets aside every toast and closes every message dialog left by an earlier step.
inline void closeToastsAndDialogs() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (Toast* toast = qobject_cast<Toast*>(widget))
            seenToasts().append(toast);
        else if (qobject_cast<QDialog*>(widget) && widget->isVisible())
            widget->close();
    }
    QApplication::processEvents();
}
