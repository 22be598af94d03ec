#pragma once

#include "ui/BaseDialog.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>

class Button;
class QComboBox;
class QLineEdit;
class UserInfo;

// "权限校验": another staff member authorises an action of the logged-in one with their account
// and password, which the service verifies. Opened by PermissionManage::check, not modal; deleted
// when closed. When shown (and again when a modal window that blocked it goes) it comes to the
// front and takes the keys in its password field. It answers exactly once: false at once when
// closed without a confirmed password and a staff member (Esc, the close button, logout),
// otherwise when the service has answered the verification started at the close.
//
// Opened for an asking window (a dialog or form that stays open while its action waits), it is
// that window's own: it stays in front of it, and it closes (answering false) when the asker is
// closed or hidden. Without an asker it has no parent.
class PermissionDialog : public BaseDialog {
    Q_OBJECT
public:
    PermissionDialog(const QString& key, std::function<void(bool)> callback, QWidget* asker = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void on_btnConfirm_clicked();

protected:
    bool event(QEvent* event) override;
    // The staff members with a user name, the first one chosen; the dialog comes to the front
    // with the keys in the password field.
    void initData() override;
    // Esc closes; Enter confirms (debounced like a click).
    void keyPressEvent(QKeyEvent* event) override;
    // Every way of closing: verifies a confirmed password, or answers false.
    void closeEvent(QCloseEvent* event) override;

private:
    void answerOnce(bool granted);
    void takeTheKeys();

    QComboBox* cbAccount = nullptr;
    QLineEdit* etPsw = nullptr;
    Button* btnConfirm = nullptr;

    std::function<void(bool)> callback;
    bool isConfirmed = false;
    // Set once the answer is given or handed to the verification.
    bool answered = false;
    QString permissionKey;
    // The window whose action waits for the answer; null when none.
    QPointer<QWidget> asker;
    // The staff record behind each item of cbAccount (owned by the cached staff list).
    QHash<int, QPointer<UserInfo>> staffByIndex;
};
