#pragma once

#include "service/HttpAction.h"
#include "ui/Toast.h"

#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QThreadPool>

namespace updatecheck {

// The toasts made since the last forgetToasts().
inline QList<QPointer<Toast>>& seenToasts() {
    static QList<QPointer<Toast>> seen;
    return seen;
}
inline QStringList newToasts() {
    QStringList texts;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        Toast* toast = qobject_cast<Toast*>(widget);
        if (toast && !seenToasts().contains(toast))
            texts << toast->text();
    }
    return texts;
}
inline void forgetToasts() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        if (Toast* toast = qobject_cast<Toast*>(widget))
            seenToasts().append(toast);
    }
}

// Logs username in through the request layer; true once the login result is cached.
inline bool login(const QString& username = QStringLiteral("cashier01")) {
    bool done = false;
    bool ok = false;
    HttpAction::getInstance()->login(username, QStringLiteral("123456"), QStringLiteral("200"),
                                     [&done, &ok](bool success) {
                                         done = true;
                                         ok = success;
                                     });
    return QTest::qWaitFor([&done]() { return done; }, 10000) && ok;
}

// Lets the requests of an earlier case finish, so nothing of it reaches the next one.
inline void settle() {
    for (int round = 0; round < 5; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

} // namespace updatecheck
