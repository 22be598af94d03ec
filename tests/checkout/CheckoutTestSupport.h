#pragma once

// Helpers shared by the payment road's tests: toasts on screen and keys by virtual-key code.

#include "ui/Toast.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QWidget>

namespace checkout_test {

// The texts of the toasts on screen, oldest first.
inline QStringList toastTexts() {
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (Toast* toast = qobject_cast<Toast*>(widget))
            texts << toast->text();
    return texts;
}

// Takes every toast off the screen.
inline void clearToasts() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (Toast* toast = qobject_cast<Toast*>(widget))
            delete toast;
}

// Presses and releases a key on a widget, as the keyboard would.
inline void key(QWidget* target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The newest visible top-level window of class T, or null.
template <class T> T* shown() {
    T* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (T* t = qobject_cast<T*>(widget))
            if (t->isVisible())
                found = t;
    return found;
}

} // namespace checkout_test
