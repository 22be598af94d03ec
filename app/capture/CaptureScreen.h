#pragma once

#include "ScreenOverlay.h"

#include <QRect>

// Where a CaptureScreen selection stands.
enum class CaptureState {
    Idle = 0,      // nothing selected yet
    Selecting = 1, // left button held, the selection is being drawn
    Selected = 2,  // a selection exists
    Moving = 3,    // left button held inside the selection, the selection is being dragged
    Moved = 4,     // a drag ended; the next computation of the selection commits the move
};

// Selects a rectangle of the primary screen (the area the digit recognition reads). The cashier
// draws it with the left button, may drag it about inside the screen, and confirms with a double
// click, Return or Enter; Esc or a right click cancels and shows the current form again. The
// result is reported once, after the picker has closed itself. Keys are the toolkit's key codes.
class CaptureScreen : public ScreenOverlay {
    Q_OBJECT
public:
    // Takes the still of the screen at once; callers pass no parent and show it right away.
    explicit CaptureScreen(QWidget* parent = nullptr);

    CaptureState captureState = CaptureState::Idle;
    // The two corners of the selection, and the start and current point of a drag.
    QPoint beginPoint, endPoint;
    QPoint moveBeginPoint, moveEndPoint;
    // The selection as last painted, and the part of the still inside it.
    QRect paintedRect;
    QPixmap selectedPixmap;

    // The selection for the current state (the null rectangle while idle).
    QRect selectedRect();

signals:
    // The selected image and its rectangle in screen coordinates; an empty image and the null
    // rectangle when nothing was selected.
    void signalCompleteCature(QPixmap catureImage, QRect point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The rectangle between two corners; a difference of 0 counts as 1.
    static QRect spanned(const QPoint& a, const QPoint& b);
    // The drag so far, cut so that the selection stays on the screen.
    QPoint moveOffset() const;
    QRect movedRect();
    // A position held inside the screen.
    QPoint onScreen(const QPoint& point) const;
    void drawSelection();
    void cancel();
    void confirm();

    bool m_done = false;
};
