#pragma once

#include <QWidget>

class QPropertyAnimation;

namespace Ui {
class Toast;
}

// A short dark message that fades in, stays and fades out, centred on the current form (or on
// the primary screen when no form is visible), on top of every window. The text is shown as
// plain text. Where the window system blends no translucent window (Wine without a compositing
// window manager showed a black box or nothing), it is an opaque pill of the same grey that
// stays for the same time without fading.
class Toast : public QWidget {
    Q_OBJECT
public:
    // Shows a toast with the text. type is carried along and does not alter the toast. With post
    // true the call may come from any thread: the toast is made when the GUI thread gets to it.
    // (A call off the GUI thread is always posted.)
    static void showTip(QString text, int type, bool post);

    ~Toast() override;

    QPropertyAnimation* fadeIn = nullptr;
    QPropertyAnimation* fadeOut = nullptr;

    // The label showing the text.
    QString text() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit Toast(QWidget* parent = nullptr);
    void place();

    Ui::Toast* ui;
    // Drawn without transparency, as where the window system blends no translucent window: the
    // pill is cut out by the window's shape and does not fade.
    bool m_opaque = false;
};
