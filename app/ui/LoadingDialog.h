#pragma once

#include <QDialog>
#include <QTimer>

namespace Ui {
class LoadingDialog;
}

// The one application-wide "加载中" panel: a small translucent, frameless, always-on-top modal
// dialog with a spinner and a one-line message. It is shown and closed on the GUI thread; other
// threads close it through closeToUi (queued). It closes itself 60 s after the last showText.
class LoadingDialog : public QDialog {
    Q_OBJECT
public:
    // The single instance, made on first use on the GUI thread and kept until the program ends.
    // Off the GUI thread it is only returned, never made: null when it does not exist yet.
    static LoadingDialog* getInstance();
    // Closes the dialog from any thread: the close runs on the GUI thread, after everything the
    // GUI thread was asked to do before it (a show included).
    static void closeFromAnyThread();

    // Shows the dialog with the message, placed over the current form; restarts the countdown.
    void showText(QString text);

    QString text() const;
    // Ticks left before the dialog closes itself.
    int countdown() const { return m_countdown; }
    bool isSpinning() const;

signals:
    // May be emitted from any thread; closes the dialog on the GUI thread.
    void closeToUi();

public slots:
    void closeToUiEvent();
    // One countdown tick.
    void interval();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    explicit LoadingDialog(QWidget* parent = nullptr);
    void place();

    Ui::LoadingDialog* ui;
    QTimer m_countdownTimer;
    int m_countdown;
};
