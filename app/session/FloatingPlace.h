#pragma once

#include <QPoint>
#include <QSize>

// Where the small always-on-top windows (the floating amount window, the payment notices) go on
// the desktop.
class FloatingPlace {
public:
    FloatingPlace() = delete;

    // The floating window's place when none is saved: 80 % of the primary screen's width and 10 %
    // of the desktop's height, truncated.
    static QPoint defaultPosition();
    // A window of this size at pos, unchanged while any part of it lies on a screen; otherwise
    // moved into the available area of the screen nearest to it (a place saved on a screen that
    // is gone, or under another resolution).
    static QPoint onScreen(const QPoint& pos, const QSize& size);
};
