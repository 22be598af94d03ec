#include "PermissionDialog.h"

#include "model/UserInfo.h"
#include "model/UserResult.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "ui/Button.h"
#include "ui/Toast.h"
#include "ui/UiWindow.h"

#include "VirtualKey.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kEnter = 13;
constexpr int kFieldHeight = 32;
constexpr int kMaxPassword = 20;
} // namespace

PermissionDialog::PermissionDialog(const QString& key, std::function<void(bool)> callback, QWidget* asker)
    : BaseDialog(asker), callback(std::move(callback)), permissionKey(key), asker(asker) {
    setObjectName(QStringLiteral("PermissionDialog"));
    setWindowTitle(QStringLiteral("权限校验"));
    setModal(false);
    if (asker) {
        // A window of its own that the system keeps in front of the asker's.
        setWindowFlags(windowFlags() | Qt::Dialog);
        asker->installEventFilter(this);
    }

    QGridLayout* grid = new QGridLayout(this);
    grid->setContentsMargins(50, 20, 50, 20);
    grid->setSpacing(6);
    cbAccount = new QComboBox(this);
    cbAccount->setObjectName(QStringLiteral("cbAccount"));
    cbAccount->setMinimumHeight(kFieldHeight);
    etPsw = new QLineEdit(this);
    etPsw->setObjectName(QStringLiteral("etPsw"));
    etPsw->setMaxLength(kMaxPassword);
    etPsw->setEchoMode(QLineEdit::Password);
    etPsw->setMinimumHeight(kFieldHeight);
    etPsw->setContextMenuPolicy(Qt::NoContextMenu);
    etPsw->setAttribute(Qt::WA_InputMethodEnabled, false);
    btnConfirm = new Button(QStringLiteral("确定(Enter)"), this);
    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    btnConfirm->setMinimumSize(150, kFieldHeight);
    btnConfirm->setAutoDefault(false);
    btnConfirm->setDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("帐号："), this), 0, 0);
    grid->addWidget(cbAccount, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密码："), this), 1, 0);
    grid->addWidget(etPsw, 1, 1);
    grid->addWidget(btnConfirm, 2, 0, 1, 2, Qt::AlignHCenter);

    resize(330, 148);
    fixSize();
    QMetaObject::connectSlotsByName(this);
}

void PermissionDialog::initData() {
    cbAccount->clear();
    staffByIndex.clear();
    const QPointer<UserResult> staff = CacheManage::getInstance()->userResult;
    if (!staff)
        return;
    for (const QPointer<UserInfo>& user : staff->userListObjects()) {
        if (!user || user->username().isEmpty())
            continue;
        staffByIndex.insert(cbAccount->count(), user);
        cbAccount->addItem(user->realname());
    }
    if (cbAccount->count() > 0)
        cbAccount->setCurrentIndex(0);
    // Shown not modal, the dialog has asked for the front already (BaseDialog::onShown).
    etPsw->setFocus(Qt::OtherFocusReason);
}

void PermissionDialog::takeTheKeys() {
    etPsw->setFocus(Qt::OtherFocusReason);
    UiWindow::bringToFront(this);
}

bool PermissionDialog::event(QEvent* event) {
    const bool handled = BaseDialog::event(event);
    // Shown while a modal window was closing (a confirmation that asks as it answers): the keys
    // come here once it is gone.
    if (event->type() == QEvent::WindowUnblocked && isVisible())
        takeTheKeys();
    return handled;
}

bool PermissionDialog::eventFilter(QObject* watched, QEvent* event) {
    // The asker went (cancelled, closed, hidden with its window): its action is not authorised.
    if (watched == asker && watched != this && event->type() == QEvent::Hide && isVisible())
        close();
    return BaseDialog::eventFilter(watched, event);
}

void PermissionDialog::on_btnConfirm_clicked() {
    if (etPsw->text().isEmpty()) {
        Toast::showTip(QStringLiteral("请输入密码"), 0, false);
        return;
    }
    isConfirmed = true;
    close();
}

void PermissionDialog::keyPressEvent(QKeyEvent* event) {
    BaseDialog::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        btnConfirm->limitClick();
}

void PermissionDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    if (answered)
        return;
    const QPointer<UserInfo> staff = staffByIndex.value(cbAccount->currentIndex());
    if (!isConfirmed || !staff) {
        answerOnce(false);
        return;
    }
    // The typed password travels with the request only; the cached staff record keeps its own.
    answered = true;
    HttpAction::getInstance()->verifyUserPermission(permissionKey, callback, staff, etPsw->text());
}

void PermissionDialog::answerOnce(bool granted) {
    if (answered)
        return;
    answered = true;
    if (callback)
        callback(granted);
}
