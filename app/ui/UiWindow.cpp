#include "UiWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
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

void UiWindow::bringToFront(QWidget* window) {
    if (!window) {
        return;
    }
    window->raise();
    window->activateWindow();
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
