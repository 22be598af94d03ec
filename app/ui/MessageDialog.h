#pragma once

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QPointer>

#include <functional>

namespace Ui {
class MessageDialog;
}

// A small frameless confirmation or alert: a title, a message and up to two buttons. The answer
// comes once, when the dialog closes: true only through the confirm button (click or Enter),
// false for every other way of closing. The title is plain text; the message is read as markup
// when it looks like markup (the program's own, such as an amount in red), so text from the
// service, a customer or a file goes in through DialogManage::asPlainText.
class MessageDialog : public QDialog {
    Q_OBJECT
public:
    // type 0: no buttons; 1: confirm and cancel; 2: confirm only.
    MessageDialog(QString title, QString message, int type, std::function<void(bool)> callback);
    ~MessageDialog() override;

    // Shows the dialog over the current form, or in the middle of the screen with the
    // foreground when no form is visible; counts it as an open dialog.
    void showDialog();

    // Closes every message dialog on screen without calling its callback (the logout's way:
    // no answer may act after the login has ended).
    static void closeAll();

    std::function<void(bool)> callback;
    bool confirmed = false;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_btnConfirm_clicked();
    void on_btnCancel_clicked();
    void on_btnClose_clicked();

private:
    void place();
    // Takes the dialog out of the list of dialogs on screen.
    void forget();

    Ui::MessageDialog* ui;
    bool m_counted = false;
    QPoint m_pressedAt; // the left button's last press on the dialog, on the screen
    static QList<QPointer<MessageDialog>> s_shown;
};
