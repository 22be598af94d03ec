#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QPainter;

// Base of the full-screen pickers: a frameless, top-most, full-screen window over the primary
// screen that shows a dimmed still of the screen as it was when the picker was made, and deletes
// itself when closed. Positions inside it are the toolkit's screen coordinates less the primary
// screen's origin (screenOrigin).
class ScreenOverlay : public QWidget {
    Q_OBJECT
public:
    // The still of the whole primary screen (device pixels, with their ratio set).
    QPixmap screenPixmap;
    // Where the primary screen starts on the desktop.
    QPoint screenOrigin;
    // The still's size in the overlay's own pixels.
    int screenWidth = 0;
    int screenHeight = 0;

protected:
    explicit ScreenOverlay(QWidget* parent);

    // Takes the still of the primary screen; black when the screen cannot be grabbed.
    void grabDesktop();
    // Draws the still and dims all of it.
    void paintDimmed(QPainter& painter);
    // The part of the still inside a rectangle of the overlay.
    QPixmap stillPart(const QRect& rect) const;
};
