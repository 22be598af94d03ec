#include "ScanCodeDialog.h"

#include "ui_ScanCodeDialog.h"

#include "MainLogic.h"

#include "model/AgentInfo.h"
#include "model/LoginResult.h"
#include "model/PayData.h"
#include "model/PayTypeTable.h"
#include "service/CacheManage.h"

#include "MathUtil.h"
#include "VirtualKey.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {
constexpr int kKeyX = 0x58;
constexpr int kMemberRecharge = 2;
} // namespace

ScanCodeDialog::ScanCodeDialog(QWidget* parent) : BaseDialog(parent), ui(new Ui::ScanCodeDialog) {
    ui->setupUi(this);
    ui->lbAmount->setTextFormat(Qt::RichText);
    resize(400, 470);
    fixSize();
}

ScanCodeDialog::~ScanCodeDialog() {
    delete ui; // MainLogic::scanCodeDialog, a guarded pointer, clears itself
}

bool ScanCodeDialog::cashOffered(const PayData& payData) {
    if (payData.isAuthorization() || payData.payFor() == kMemberRecharge)
        return false;
    CacheManage* cache = CacheManage::getInstance();
    const QPointer<SettingCheckout> checkout = cache->settingCheckout;
    const QPointer<LoginResult> login = cache->loginResult;
    const QPointer<AgentInfo> agent = login ? login->agentInfoObject() : QPointer<AgentInfo>();
    return checkout && checkout->isOpenCash() && agent && agent->cashStatus() != 0;
}

void ScanCodeDialog::showPay(QPointer<PayData> payData, const QString& amount) {
    this->payData = payData;
    cashShown = payData && cashOffered(*payData);
    ui->lbTips2->setVisible(cashShown);
    ui->btnCashPay->setVisible(cashShown);
    ui->lbAmount->setText(QStringLiteral("收款：") +
                          tr("<font color = red>￥%1</font>").arg(MathUtil::toDecimalString(amount, 2)));
    show();
}

void ScanCodeDialog::on_btnCashPay_clicked() {
    deletePayDataOnClose = false;
    close();
    const QPointer<PayData> payment = payData;
    if (!payment)
        return;
    payment->setPayType(PayTypeTable::CASH);
    MainLogic::getInstance()->startPay(payment, true, false);
}

void ScanCodeDialog::on_btnClose_clicked() {
    close();
}

void ScanCodeDialog::keyPressEvent(QKeyEvent* event) {
    BaseDialog::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kKeyX && ui->btnCashPay->isVisible())
        ui->btnCashPay->limitClick();
}

void ScanCodeDialog::closeEvent(QCloseEvent* event) {
    if (deletePayDataOnClose && payData)
        delete payData.data();
    event->accept();
}
