#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

// Base of the program's dialogs: on top, modal unless a dialog says otherwise, deleted when
// closed, listed while open, centred over the current form when shown, where it takes the keys.
// Closed, it gives the foreground back to the window that had it when the dialog opened, unless a
// window shown since still holds the keys (a confirmation the dialog opened as it closed, a modal
// window, a base dialog opened after it): that window keeps them and is brought to the front, and
// a base or message dialog among them gives the foreground back, when it closes, to where this one
// came from. A subclass may refuse to close (ignore the close event): it then stays listed and
// counted, and keeps the focus.
class BaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit BaseDialog(QWidget* parent = nullptr);
    ~BaseDialog() override;

    // Every base dialog shown and not yet closed, in the order shown. A caller that closes them
    // all walks a copy, because each close removes its entry.
    static QList<QPointer<QWidget>> openDialogs;
    // The dialogs shown and not yet closed: base dialogs and message dialogs together. While it
    // is above 0 no form pulls itself to the front.
    static int openDialogCount;

    // The window that had the foreground when the dialog was shown.
    quintptr previousForeground = 0;

    // Fixes the dialog at its current size.
    void fixSize();

    // How the dialog goes away when the cashier logs out: close() here; a dialog that holds work
    // in progress (the payment result) ends it through its own close routine.
    virtual void closeForLogout();

    // A window closing while holder, shown since, keeps the keys: holder is brought to the front
    // and takes over the giving back of the foreground to handBack, when it closes in turn (a base
    // dialog that came from the closing window, a message dialog).
    static void passHandBackOn(QWidget* closing, quintptr handBack, QWidget* holder);

public slots:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
    // Esc closes the dialog; subclasses call this for the keys they do not handle.
    void keyPressEvent(QKeyEvent* event) override;
    // Fills the dialog; runs at every show, after centring.
    virtual void initData();

private:
    void onShown();
    void onClosed();
    // The window shown since this dialog that holds the keys: a modal window other than this one,
    // else the newest base dialog on screen listed after this one; null when there is none.
    QWidget* keyHolderShownSince() const;
    // Takes the dialog out of the list and the count; false when it was not listed.
    bool unlist();
    void centreOverCurrentForm();
};
