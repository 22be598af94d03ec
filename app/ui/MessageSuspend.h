#pragma once

#include <QList>
#include <QMainWindow>
#include <QTimer>

namespace Ui {
class MessageSuspend;
}

// A floating notice in the bottom-right corner of the screen that closes itself after some
// seconds. Notices stack upward, 10 px apart; when one closes, the notices above it move down
// into its place. The message is shown as plain text.
class MessageSuspend : public QMainWindow {
    Q_OBJECT
public:
    explicit MessageSuspend(QWidget* parent = nullptr);
    ~MessageSuspend() override;

    // Shows the text; seconds above 0 replace how long the notice stays (10 s by default).
    void showMessage(QString text, int seconds);

    // How long the notice stays, in seconds.
    int seconds;
    // The notices on screen, oldest (lowest) first.
    static QList<MessageSuspend*> openSuspends;

    QString message() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::MessageSuspend* ui;
    QTimer m_timer;
};
