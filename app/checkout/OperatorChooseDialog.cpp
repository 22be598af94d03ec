#include "OperatorChooseDialog.h"

#include "ui_OperatorChooseDialog.h"

#include "model/UserInfo.h"
#include "model/UserResult.h"
#include "service/CacheManage.h"

#include "VirtualKey.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {
constexpr int kEnter = 13;
} // namespace

OperatorChooseDialog::OperatorChooseDialog(QWidget* parent)
    : BaseDialog(parent), ui(new Ui::OperatorChooseDialog) {
    ui->setupUi(this);
    resize(330, 143);
    fixSize();
}

OperatorChooseDialog::~OperatorChooseDialog() {
    delete ui;
}

void OperatorChooseDialog::initData() {
    ui->cbAccount->clear();
    staffByIndex.clear();
    const QPointer<UserResult> staff = CacheManage::getInstance()->userResult;
    if (!staff)
        return;
    const QList<QPointer<UserInfo>> users = staff->userListObjects();
    for (const QPointer<UserInfo>& user : users) {
        if (!user || user->username().isEmpty())
            continue;
        staffByIndex.insert(ui->cbAccount->count(), user);
        ui->cbAccount->addItem(user->realname());
    }
}

void OperatorChooseDialog::on_btnConfirm_clicked() {
    isSelect = true;
    close();
}

void OperatorChooseDialog::keyPressEvent(QKeyEvent* event) {
    BaseDialog::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        ui->btnConfirm->limitClick();
}

void OperatorChooseDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    // A dialog closed twice (a key after the close) answers once.
    if (m_reported)
        return;
    m_reported = true;
    qint64 id = 0;
    const int index = ui->cbAccount->currentIndex();
    if (index >= 0) {
        const QPointer<UserInfo> user = staffByIndex.value(index);
        id = user ? user->userId() : 0;
    }
    emit chooseStaff(isSelect, id);
}
