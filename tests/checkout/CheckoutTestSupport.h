#pragma once

// Helpers shared by the payment road's tests: keys by Qt key, the windows on screen, the auto
// checkouts started. Toasts and
// message dialogs: ShownMessages.h.

#include "LoggedLines.h"
#include "ShownMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace checkout_test {

// The payments auto checkout was started with ("wx_pay, order 15.00, paid 12.50"), from the log
// lines collected (LoggedLines.h) since logMark: its log has one line a start.
inline QStringList autoCheckoutStarts(int logMark) {
    const QString prefix = QStringLiteral("auto checkout: ");
    QStringList starts;
    for (const QString& line : logged::lines().mid(logMark))
        if (line.startsWith(prefix) && line.contains(QStringLiteral(", order ")))
            starts << line.mid(prefix.size()).section(QStringLiteral(": "), 0, 0);
    return starts;
}

// Presses and releases a key on a widget, as the keyboard would.
inline void key(QWidget* target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The newest visible top-level window of class T, or null.
template <class T> T* shownWindow() {
    T* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (T* t = qobject_cast<T*>(widget))
            if (t->isVisible())
                found = t;
    return found;
}

// Answers the newest visible confirmation (its confirm or cancel button); false when none shows.
inline bool answer(bool confirm) {
    MessageDialog* message = shownWindow<MessageDialog>();
    if (!message)
        return false;
    message->findChild<QPushButton*>(confirm ? QStringLiteral("btnConfirm") : QStringLiteral("btnCancel"))
        ->click();
    return true;
}

} // namespace checkout_test
