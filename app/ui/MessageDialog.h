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
    // The window given the foreground when the dialog closes, however it is answered: where a
    // dialog that closed under this one came from (the POS); 0 when none is owed. A window the
    // answer opens that keeps the keys takes it over instead.
    quintptr handBack = 0;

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
    // Gives the foreground to handBack, or passes that on to the window shown since that keeps
    // the keys.
    void giveHandBack();
    // The window shown since this dialog that holds the keys: a modal window other than this one,
    // else the newest base dialog on screen listed since; null when there is none.
    QWidget* keyHolderShownSince() const;

    Ui::MessageDialog* ui;
    bool m_counted = false;
    QPoint m_pressedAt;         // the left button's last press on the dialog, on the screen
    bool m_dragStarted = false; // the window system took this press's drag over
    // The base dialogs listed when it was first shown.
    QList<QPointer<QWidget>> m_dialogsBefore;
    static QList<QPointer<MessageDialog>> s_shown;
};
