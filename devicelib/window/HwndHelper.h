#pragma once

#include "HwndData.h"
#include "kvdevicelib_global.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <qwindowdefs.h>

// Window functions over the platform layer's Desktop, for reading the POS's controls and for the
// window picker. Windows are native handles (WId; 0 is none). Called on the GUI thread.
class KVDEVICELIB_EXPORT HwndHelper {
public:
    // Texts are read into buffers of this many characters (the last one ends the text).
    static constexpr int kTextBufferChars = 256;
    // The longest wait for another program's window to answer the request for its text.
    static constexpr int kTextTimeoutMs = 500;

    // All top-level windows, in enumeration order.
    static QList<WId> enumWindows();
    // All descendants of parent, in enumeration order (each window before its own children).
    static QList<WId> enumChildWindows(WId parent);
    // The class name, at most 255 characters.
    static QString getClassName(WId window);
    // The title as the system keeps it, at most 255 characters; never waits.
    static QString getWindowText(WId window);
    // The text the window itself gives when asked (works for controls of other processes), at
    // most 255 characters; empty when it does not answer within the time-out.
    static QString getWindowTextByMessage(WId window);
    // Width and height of the window rectangle; an invalid size when there is no window.
    static QSize getSize(WId window);
    // The window under the mouse cursor; 0 when the cursor position cannot be read.
    static WId getHwndForCursor();
    // The window at a screen point; 0 when none.
    static WId getHwndAtPoint(const QPoint& point);
    // The direct parent (for an owned top-level window its owner); 0 when none.
    static WId getDirectParent(WId window);
    // The outermost window reached by climbing the parents: stops at a window without parent or
    // that is its own parent; with refreshTopLevelList, also at the first window when it is a
    // top-level window (only the first window is checked against that list).
    static WId getParent(WId window, bool refreshTopLevelList);
    // The first top-level window of this class and title; 0 when none.
    static WId findWindow(const QString& className, const QString& title);

    // A point of the window's client area on the screen, and a screen point in the window's
    // client area; false (point unchanged) when there is no such window.
    static bool clientToScreen(WId window, QPoint& point);
    static bool screenToClient(WId window, QPoint& point);
    // The control picker's cursor: on, the size-all cursor stands in for the system's arrow
    // everywhere; off, the system's cursors are restored. False when the system refuses.
    static bool setPickCursor(bool on);

    // "<className>X<height>".
    static QString makeSignature(const QString& className, int height);
    // The window's signature: its class name and the height of its rectangle.
    static QString getSignature(WId window);
    // The description of a picked control: its top-level window (getParent with a fresh list),
    // title and class of that window, the control's text, class, size, its position among the
    // top-level window's descendants (-1 when not among them), its parent's signature, and the
    // neighbour pattern (previous, own, next signature) when it has a neighbour; an only child
    // gets an empty pattern. processName is left empty.
    static HwndData describeControl(WId control);

    // Tests shorten the text time-out here; 0 or less goes back to kTextTimeoutMs.
    static void setTextTimeout(int ms);
    static int textTimeout();
};
