#include "WindowsApiUtil.h"

#include "platform/Desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace {

// The program's own top-level widget with this native handle, without making handles for others.
QWidget* ownWindow(WId window) {
    if (window == 0)
        return nullptr;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget* widget : topLevels)
        if (widget->internalWinId() == window)
            return widget;
    return nullptr;
}

// Window flags take effect by re-creating the native window, which hides it: show it again.
void changeFlags(QWidget* window, Qt::WindowFlags flags) {
    if (window->windowFlags() == flags)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlags(flags);
    if (visible)
        window->show();
}

void raiseOwn(QWidget* window, bool topMost) {
    if (topMost && !(window->windowFlags() & Qt::WindowStaysOnTopHint))
        changeFlags(window, window->windowFlags() | Qt::WindowStaysOnTopHint);
    if (window->isMinimized())
        window->showNormal();
    else if (!window->isVisible())
        window->show();
    window->raise();
    window->activateWindow();
}

bool desktopAvailable() {
    return platform::desktop().isAvailable();
}

} // namespace

void WindowsApiUtil::setForegroundWindow(WId window) {
    if (window == 0)
        return;
    if (desktopAvailable()) {
        if (!platform::desktop().setForegroundWindow(static_cast<platform::WindowHandle>(window)))
            ActivateWindow(window);
        return;
    }
    if (QWidget* own = ownWindow(window))
        raiseOwn(own, false);
}

void WindowsApiUtil::setForegroundWindow(QWidget* widget) {
    if (!widget)
        return;
    QWidget* window = widget->window();
    if (desktopAvailable())
        setForegroundWindow(window->winId());
    else
        raiseOwn(window, false);
}

void WindowsApiUtil::ActivateWindow(WId window) {
    if (window == 0)
        return;
    if (desktopAvailable()) {
        platform::desktop().forceForegroundWindow(static_cast<platform::WindowHandle>(window));
        return;
    }
    if (QWidget* own = ownWindow(window))
        raiseOwn(own, true);
}

WId WindowsApiUtil::foregroundWindow() {
    if (desktopAvailable())
        return static_cast<WId>(platform::desktop().foregroundWindow());
    QWindow* focus = QGuiApplication::focusWindow();
    return focus ? focus->winId() : 0;
}

qint64 WindowsApiUtil::windowProcessId(WId window) {
    if (window == 0)
        return 0;
    if (desktopAvailable())
        return platform::desktop().windowProcessId(static_cast<platform::WindowHandle>(window));
    return ownWindow(window) ? QCoreApplication::applicationPid() : 0;
}

void WindowsApiUtil::setTopMost(QWidget* widget) {
    if (!widget)
        return;
    QWidget* window = widget->window();
    if (!(window->windowFlags() & Qt::WindowStaysOnTopHint)) {
        const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        changeFlags(window, window->windowFlags() | Qt::WindowStaysOnTopHint);
        window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    }
    window->raise();
}

void WindowsApiUtil::hideInTaskbar(QWidget* widget, bool noActivate) {
    if (!widget)
        return;
    QWidget* window = widget->window();
    Qt::WindowFlags flags = window->windowFlags();
    const Qt::WindowFlags type = flags & Qt::WindowType_Mask;
    // Tool windows, pop-ups, tool tips and splash screens have no task-bar button already.
    if (type != Qt::Tool && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
    if (noActivate) {
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        flags |= Qt::WindowDoesNotAcceptFocus;
    }
    changeFlags(window, flags);
    window->setWindowTitle(QString());
}

bool WindowsApiUtil::startsDrag(const QPoint& pressedAt, const QPoint& movedTo) {
    if ((movedTo - pressedAt).manhattanLength() < QApplication::startDragDistance())
        return false;
    return platform::desktop().primaryButtonDown().value_or(true);
}

bool WindowsApiUtil::blendsTranslucentWindows() {
    return platform::desktop().blendsTranslucentWindows();
}

bool WindowsApiUtil::DrogForm(QWidget* widget) {
    if (!widget)
        return false;
    QWidget* window = widget->window();
    if (QWidget::mouseGrabber() == widget)
        widget->releaseMouse();
    QWindow* handle = window->windowHandle();
    return handle && handle->startSystemMove();
}
