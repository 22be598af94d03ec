#pragma once

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QTimer>

namespace Ui {
class TipsSuspend;
}
struct PayTipsText;

// The pop-up notice of a payment collected elsewhere (pushed by the service): the tender's icon,
// the amount, an optional discount line, the time and the cashier. It closes itself after its
// display time and deletes itself. Notices stack 10 pixels apart under the floating amount window
// (or at its default place); when one closes, those shown after it move up. A notice never takes
// the focus from the POS and can be dragged.
//
// Always made without parent, one per notice. GUI thread only.
class TipsSuspend : public QMainWindow {
    Q_OBJECT
public:
    explicit TipsSuspend(QWidget* parent = nullptr);
    ~TipsSuspend() override;

    // The four texts (empty ones hidden, except the amount's) and the tender code of the icon.
    void setData(QString topLeft, QString bottomLeft, QString topRight, QString bottomRight, QString payType);
    // Display time in seconds; 0 (or less) means 5.
    void setSeconds(int seconds);

    // Makes, fills and shows the notice of a paid trade (the dialog manager's pop-up).
    static void present(const PayTipsText& text, int seconds);
    // The notices on show, in the order they were shown.
    static const QList<TipsSuspend*>& openTips();

    // The left button is down on the notice.
    bool isPressed = false;
    QPoint pressedAt; // where, on the screen
    // Closes the notice when it fires.
    QTimer closeTimer;
    // Display time in seconds; 0 means 5.
    int seconds = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Ui::TipsSuspend* ui;
};
