#include "UiWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

QWidget* UiWindow::ownWindow(quintptr window) {
    if (window == 0) {
        return nullptr;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        if (handleOf(widget) == window) {
            return widget;
        }
    }
    return nullptr;
}

namespace {
// How often, and how far apart, an activation the window system let pass is asked again.
constexpr int kActivationTries = 5;
constexpr int kActivationRetryMs = 150;

// The request travels through the window manager, which may still be busy with the window that
// was clicked to open this one and leave the keys there. While the program's window that had
// them when the request was made (else the window's opener) still has them, the request is made
// again. A window shown later that took them keeps them, and a foreign program's window (the
// POS) is never taken from.
void askActivation(const QPointer<QWidget>& window, const QPointer<QWidget>& holder, int triesLeft) {
    window->raise();
    window->activateWindow();
    if (triesLeft <= 0 || !holder || holder == window) {
        return;
    }
    QTimer::singleShot(kActivationRetryMs, window, [window, holder, triesLeft]() {
        if (window && holder && window->isVisible() && !window->isActiveWindow() &&
            QApplication::activeWindow() == holder)
            askActivation(window, holder, triesLeft - 1);
    });
}
} // namespace

void UiWindow::bringToFront(QWidget* window) {
    if (!window) {
        return;
    }
    QWidget* holder = QApplication::activeWindow();
    if (!holder && window->parentWidget())
        holder = window->parentWidget()->window();
    askActivation(QPointer<QWidget>(window), QPointer<QWidget>(holder), kActivationTries);
}

void UiWindow::startDrag(QWidget* window) {
    if (window && window->windowHandle()) {
        window->windowHandle()->startSystemMove();
    }
}

void UiWindow::moveToScreenMiddle(QWidget* window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!window || !screen) {
        return;
    }
    const QSize size = screen->size();
    window->move((size.width() - window->width()) / 2, size.height() / 2);
}

quintptr UiWindow::handleOf(QWidget* window) {
    if (!window || !window->testAttribute(Qt::WA_WState_Created)) {
        return 0;
    }
    return static_cast<quintptr>(window->winId());
}
