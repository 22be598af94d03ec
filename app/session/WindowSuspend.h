#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QTimer>

namespace Ui {
class WindowSuspend;
}

// The floating amount window: a small always-on-top window over the POS showing the amount about
// to be collected. It never takes the focus from the POS and has no task-bar button; it can be
// dragged anywhere (its place is saved to the system settings), opens the checkout page on a
// double click and pops the menu (WindowsMenu) on a right click.
//
// One instance, made on first use and never deleted. GUI thread only.
class WindowSuspend : public QMainWindow {
    Q_OBJECT
public:
    static WindowSuspend* getInstance();
    // The instance when it was made, else null (nothing is made).
    static WindowSuspend* existing();

    ~WindowSuspend() override;

    // Place, opacity and visibility from the shared system settings: the saved place (pulled onto
    // a screen when it lies off every screen) or the default one, opacity percent / 100, shown
    // when isShowSuspend is set. After login and after the system settings are saved.
    void applySetting();
    // Shows an amount with two decimals (text that is no number shows 0.00); the window grows
    // and shrinks with the text.
    void setAmount(QString amount);
    // At logout: hides the window and its menu, when they were made.
    static void closeWindow();

    // The left button went down on the window and has not been released (nor handed to a drag).
    bool isPressed = false;
    QPoint pressedAt; // where, on the screen
    // Re-asserts the top-most place while the window shows.
    QTimer topMostTimer;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    WindowSuspend();
    // Stores the window's place into supspendX / supspendY and saves the system settings.
    void savePlace();
    // The window stood still after a move it did not make itself (a drag by the window system,
    // whose button release may never reach the window): the new place is saved.
    void moveSettled();

    Ui::WindowSuspend* ui;
    // Saves the place once a move by the window system has ended.
    QTimer m_moveSettleTimer;
    // Set while the window places itself, so that its own moves are not taken for a drag.
    bool m_placing = false;
    // Where the window was last put or saved; a move that ends elsewhere is saved.
    QPoint m_knownPlace;
};
