#pragma once

#include <QPoint>
#include <QtGlobal>

class QWidget;

// The program's own-window operations that the base windows need, through Qt.
class UiWindow {
public:
    // The program's top-level window whose native handle is window; null when none is.
    static QWidget* ownWindow(quintptr window);
    // Raises and activates one of the program's own windows; asked again while the window system
    // leaves the keys with the program's window that had them, however long it takes to answer.
    static void bringToFront(QWidget* window);
    // Lets the window system drag the window with the mouse (the held left button), pressed at
    // pressedAt on the screen: that point of the window is first put back under the pointer.
    static void startDrag(QWidget* window, const QPoint& pressedAt);
    // Places a window of size (w, h) as the framework does when no form is shown: centred
    // horizontally on the primary screen, its top edge at half the screen height.
    static void moveToScreenMiddle(QWidget* window);
    // The native handle of a shown window, 0 when it has none.
    static quintptr handleOf(QWidget* window);
};
