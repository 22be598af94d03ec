#pragma once

#include "model/HttpData.h"
#include "ui/Toast.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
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

// Every toast as it shows, with its text: a toast deletes itself a few seconds after it showed,
// which on a loaded machine can come before a step counts it. Installed on the application as it
// starts.
class ToastRecorder : public QObject {
public:
    static ToastRecorder* instance() {
        static QPointer<ToastRecorder> recorder;
        if (!recorder && qApp) {
            recorder = new ToastRecorder(qApp);
            qApp->installEventFilter(recorder);
        }
        return recorder;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (Toast* toast = qobject_cast<Toast*>(watched))
                if (!toasts.contains(toast)) {
                    toasts << toast;
                    texts << toast->text();
                }
        return false;
    }

    // The toasts shown since the last setAside(), and their texts.
    QList<QPointer<Toast>> toasts;
    QStringList texts;
    // Toasts already counted by an earlier check.
    QList<QPointer<Toast>> setAside;

private:
    using QObject::QObject;
};

inline void installToastRecorder() {
    ToastRecorder::instance();
}
Q_COREAPP_STARTUP_FUNCTION(installToastRecorder)

// The texts of the toasts made since the last closeToastsAndDialogs(), those gone since included.
inline QStringList toastTexts() {
    ToastRecorder* recorder = ToastRecorder::instance();
    QStringList texts = recorder->texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        Toast* toast = qobject_cast<Toast*>(widget);
        if (toast && !recorder->toasts.contains(toast) && !recorder->setAside.contains(toast))
            texts << toast->text();
    }
    return texts;
}

// Sets aside every toast and closes every message dialog left by an earlier step.
inline void closeToastsAndDialogs() {
    ToastRecorder* recorder = ToastRecorder::instance();
    recorder->toasts.clear();
    recorder->texts.clear();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (Toast* toast = qobject_cast<Toast*>(widget))
            recorder->setAside.append(toast);
        else if (qobject_cast<QDialog*>(widget) && widget->isVisible())
            widget->close();
    }
    QApplication::processEvents();
}
