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
// and password, which the service verifies. Opened by PermissionManage::check without parent and
// not modal; deleted when closed. It answers exactly once: false at once when closed without a
// confirmed password and a staff member (Esc, the close button, logout), otherwise when the
// service has answered the verification started at the close.
class PermissionDialog : public BaseDialog {
    Q_OBJECT
public:
    PermissionDialog(const QString& key, std::function<void(bool)> callback, QWidget* parent = nullptr);

public slots:
    void on_btnConfirm_clicked();

protected:
    // The staff members with a user name, the first one chosen.
    void initData() override;
    // Esc closes; Enter confirms (debounced like a click).
    void keyPressEvent(QKeyEvent* event) override;
    // Every way of closing: verifies a confirmed password, or answers false.
    void closeEvent(QCloseEvent* event) override;

private:
    void answerOnce(bool granted);

    QComboBox* cbAccount = nullptr;
    QLineEdit* etPsw = nullptr;
    Button* btnConfirm = nullptr;

    std::function<void(bool)> callback;
    bool isConfirmed = false;
    // Set once the answer is given or handed to the verification.
    bool answered = false;
    QString permissionKey;
    // The staff record behind each item of cbAccount (owned by the cached staff list).
    QHash<int, QPointer<UserInfo>> staffByIndex;
};
