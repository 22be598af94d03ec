#pragma once

#include "kvcommonlib_global.h"

#include <QWidget>
#include <QtGlobal>

// Window helpers. The program's own windows are styled through Qt (top-most, no task-bar button,
// dragging a frameless window); giving the foreground to a window by its native handle, which may
// belong to another program, goes through the platform layer's Desktop, and falls back to Qt for
// the program's own windows where the platform cannot do it.
class KVCOMMONLIB_EXPORT WindowsApiUtil {
public:
    // Asks the system to give the window the foreground; when that is refused, ActivateWindow.
    static void setForegroundWindow(WId window);
    static void setForegroundWindow(QWidget* widget);
    // Insists: shows the window normally, makes it top-most (it stays so) and gives it the
    // foreground.
    static void ActivateWindow(WId window);
    // The window that has the foreground now (0 when unknown) and the process that owns a window.
    static WId foregroundWindow();
    static qint64 windowProcessId(WId window);

    // Keeps the window above the others without activating, moving or resizing it.
    static void setTopMost(QWidget* widget);
    // Gives the window no task-bar button (a tool window); with noActivate it also never takes
    // the focus when shown or clicked. Then clears its title.
    static void hideInTaskbar(QWidget* widget, bool noActivate);
    // Whether a move of the pointer from where the left button was pressed starts dragging the
    // window: it went the system's drag distance from the press, and the button is still down as
    // the system has taken the input so far. A window's events may be older than that: a press
    // and its release sent together both reached the system before the window took the press, and
    // a system move started then follows the pointer until the next click. Where the system cannot
    // tell, the window's own event counts.
    static bool startsDrag(const QPoint& pressedAt, const QPoint& movedTo);
    // Starts the system's move of a frameless window with the mouse; call it from a mouse-move
    // handler while the left button is held (startsDrag). False when the window system cannot do it.
    static bool DrogForm(QWidget* widget);
    // Whether a translucent top-level window shows as drawn, blended with what lies below it;
    // where it does not, its transparent parts come out black.
    static bool blendsTranslucentWindows();
};
