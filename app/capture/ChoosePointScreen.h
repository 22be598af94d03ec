#pragma once

#include "ScreenOverlay.h"

// Picks one point of the primary screen (where a recorded click of auto checkout goes): a left
// or right press reports its screen position, Esc, Return or Enter report (-1, -1); the middle
// button does nothing. The result is reported once, after the picker has closed itself; the
// caller shows its own window again. Keys are the toolkit's key codes.
class ChoosePointScreen : public ScreenOverlay {
    Q_OBJECT
public:
    // Takes the still of the screen at once; callers pass no parent and show it right away.
    explicit ChoosePointScreen(QWidget* parent = nullptr);

signals:
    void choosPoint(QPoint point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish(const QPoint& point);

    bool m_done = false;
};
