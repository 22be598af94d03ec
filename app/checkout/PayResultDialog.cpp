#include "PayResultDialog.h"

#include "ui_PayResultDialog.h"

#include "AutoCheckoutManage.h"
#include "PayTimings.h"

#include "model/ModuleCode.h"
#include "model/PayData.h"
#include "model/PayResult.h"
#include "model/PayStatusCode.h"
#include "model/PayTypeTable.h"
#include "model/PaymentCodePatterns.h"
#include "model/TradeData.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include "MathUtil.h"
#include "VirtualKey.h"
#include "WindowsApiUtil.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;

const QString kCheckStatus = QStringLiteral("检查支付状态(Enter)");
const QString kWeChatRetry = QStringLiteral("微信支付(Enter)");
const QString kClose = QStringLiteral("关闭(Enter)");
const QString kCloseCounting = QStringLiteral("关闭(%1)(Enter)");

QString money(double value) {
    return QStringLiteral("￥%1").arg(MathUtil::toDecimalString(value, 2));
}

QString discount(double value) {
    return QStringLiteral("-￥%1").arg(MathUtil::toDecimalString(value, 2));
}

bool aboveZero(double value) {
    return MathUtil::compare(value, 0);
}

// The discounts of a payment reply or a trade (both name them alike); the time-period discount
// is given, as the two records carry it differently.
template <class Record> PayResultDialog::Discounts discountsOf(const Record& record, double timeDiscount) {
    PayResultDialog::Discounts discounts;
    discounts.memberCoupon = record.memberCoupon();
    discounts.cardCoupon = record.cardCoupon();
    discounts.activityCoupon = record.activityCoupon();
    discounts.pointDeduction = record.pointDeduction();
    discounts.couponFee = record.couponFee();
    discounts.settlementTotalFee = record.settlementTotalFee();
    discounts.timeDiscount = timeDiscount;
    return discounts;
}

} // namespace

const QString PayResultDialog::WAITING_ICON =
    QStringLiteral(":/image/Resources/image/payment_countdown_cyan_icon.png");
const QString PayResultDialog::SUCCESS_ICON =
    QStringLiteral(":/image/Resources/image/payment_sueccess_green_icon.png");
const QString PayResultDialog::FAILURE_ICON =
    QStringLiteral(":/image/Resources/image/payment_faillure_red_icon.png");
const QString PayResultDialog::DEPOSIT_ICON =
    QStringLiteral(":/image/Resources/image/payment_tips_red_icon.png");

PayResultDialog::PayResultDialog(QWidget* parent)
    : BaseDialog(parent), ui(new Ui::PayResultDialog), countdownTimer(new QTimer(this)),
      autoCloseTimer(new QTimer(this)), foregroundTimer(new QTimer(this)) {
    ui->setupUi(this);
    // Texts of the service (messages, tender names) are shown as they are.
    for (QLabel* label : {ui->lbTime, ui->lbMsg, ui->lbPayType, ui->lbAmount, ui->lbOrderAmount})
        label->setTextFormat(Qt::PlainText);
    resize(400, 475);
    fixSize();

    const PayTimings& timings = PayTimings::current();
    countdownTimer->setInterval(timings.countdownTickMs);
    autoCloseTimer->setInterval(timings.autoCloseTickMs);
    foregroundTimer->setInterval(timings.foregroundMs);
    connect(countdownTimer, &QTimer::timeout, this, &PayResultDialog::countDowmElapsed);
    connect(autoCloseTimer, &QTimer::timeout, this, &PayResultDialog::onAutoCloseTick);
    connect(foregroundTimer, &QTimer::timeout, this, &PayResultDialog::bringToFront);
    connect(KvUiManage::getInstance(), &KvUiManage::pay_network_error, this, &PayResultDialog::errorNetwork);
}

PayResultDialog::~PayResultDialog() {
    delete ui;
}

// ---- the static helpers -------------------------------------------------------------------------

bool PayResultDialog::isPaymentCode(const QString& code) {
    return PaymentCodePatterns::isPaymentCode(code);
}

QString PayResultDialog::payTypeByCode(const QString& code) {
    return PaymentCodePatterns::tenderOf(code);
}

QPixmap PayResultDialog::payTypePixmap(const QString& payType) {
    return PayTypeTable::icon(payType);
}

// ---- waiting ------------------------------------------------------------------------------------

void PayResultDialog::initData() {
    const PayTimings& timings = PayTimings::current();
    statusText = QStringLiteral("支付状态：正在准备支付...");
    ownsPayData = true;
    closable = false;
    paySuccess = false;
    m_final = false;
    countdownLeft = timings.countdownSeconds;
    closeWaitLeft = timings.closeWaitSeconds;
    clearDetailRows();
    autoCloseTimer->stop();

    ui->btnOperate->hide();
    ui->lbMsg->show();
    ui->layoutAmount->hide();
    showWaitingText();
    setStatusIcon(WAITING_ICON);
    countdownTimer->start();
    foregroundTimer->start();
}

void PayResultDialog::restartWaiting() {
    if (paySuccess)
        qInfo("checkout: the next payment takes the dialog; the last one's auto checkout is dropped");
    initData();
}

void PayResultDialog::showWaitingText() {
    ui->lbTime->setText(QStringLiteral("%1S").arg(countdownLeft));
    const QString tip =
        closeWaitLeft < 0 ? QStringLiteral("正在支付中，可手动关闭窗口，请耐心等待")
                          : QStringLiteral("正在支付中，%1秒后可手动关闭窗口，请耐心等待").arg(closeWaitLeft);
    ui->lbMsg->setText(QStringLiteral("%1\n%2").arg(statusText, tip));
}

void PayResultDialog::countDowmElapsed() {
    --countdownLeft;
    --closeWaitLeft;
    if (countdownLeft <= 0) {
        countdownTimer->stop();
        m_final = true;
        closable = true;
        ui->btnOperate->show();
        ui->btnOperate->setText(kCheckStatus);
        ui->lbMsg->setText(QStringLiteral("支付超时"));
        ui->lbTime->setText(QStringLiteral("支付超时"));
        return;
    }
    showWaitingText();
    if (closeWaitLeft <= 0) {
        closable = true;
        ui->btnOperate->show();
        ui->btnOperate->setText(kClose);
    }
}

void PayResultDialog::holdPayData(QPointer<PayData> payment) {
    // A dialog reused for another payment gives up the one it held.
    if (payData && payData != payment && ownsPayData)
        delete payData.data();
    payData = payment;
}

// ---- outcomes -----------------------------------------------------------------------------------

void PayResultDialog::setPayInfo(QPointer<PayData> payment, PayResult* result) {
    holdPayData(payment);
    m_final = false;
    if (!result)
        return;
    tradeId = result->tradeId();
    payType = result->payType();
}

void PayResultDialog::showClosableOutcome() {
    closable = true;
    ui->btnOperate->show();
    countdownTimer->stop();
}

void PayResultDialog::showResult(QPointer<PayData> payment, PayResult* result, const QString& state) {
    if (!result)
        return;
    autoCheckoutPaidAmount = MathUtil::toDecimalString(result->amount(), 2);
    autoCheckoutOrderAmount = MathUtil::toDecimalString(result->orderAmount(), 2);
    autoCheckoutPayType = result->payType();
    holdPayData(payment);
    tradeId = result->tradeId();
    payType = result->payType();
    showClosableOutcome();

    if (state == PayStatusCode::SUCCESS) {
        const bool gas = payData && payData->module() == ModuleCode::GAS;
        const double order = gas ? result->originProductAmount() : result->totalBeforeDiscount();
        showPaid(result->payType(), result->payTypeText(), result->amount(), order);
        showDiscountRows(discountsOf(*result, result->originProductAmount() - result->totalBeforeDiscount()));
        startAutoClose();
        return;
    }
    ui->lbMsg->show();
    ui->layoutAmount->hide();
    if (state == PayStatusCode::PS_MEMBER_CHANGE_WX_PAY) {
        m_final = false;
        setStatusIcon(WAITING_ICON);
        ui->btnOperate->setText(kWeChatRetry);
        ui->lbTime->setText(QStringLiteral("支付中"));
        ui->lbMsg->setText(QStringLiteral("当前会员余额不足，可使用微信扣款。\n会员昵称：%1\n当前余额：%2元")
                               .arg(result->nickname())
                               .arg(result->remainAmount()));
        return;
    }
    showOtherState(result->payStatus(), payData ? payData->message() : QString());
}

void PayResultDialog::showResult(QPointer<TradeData> trade, bool /*polling*/, const QString& /*uuid*/) {
    if (!trade)
        return;
    showClosableOutcome();
    if (!PayStatusCode::isPaid(trade->payStatus())) {
        ui->lbMsg->show();
        ui->layoutAmount->hide();
        showOtherState(trade->payStatus(), trade->payError());
        return;
    }
    // The auto checkout types the trade's own amounts.
    autoCheckoutPayType = trade->payType();
    autoCheckoutOrderAmount = MathUtil::toDecimalString(trade->orderAmount(), 2);
    autoCheckoutPaidAmount = MathUtil::toDecimalString(trade->incomeAmount(), 2);
    const double order =
        trade->module() == ModuleCode::GAS ? trade->originProductAmount() : trade->orderAmount();
    showPaid(trade->payType(), trade->payTypeText(), trade->incomeAmount(), order);
    showDiscountRows(discountsOf(*trade, trade->productCoupon()));
    // The trade logic prints the voucher and announces the payment from the detail.
    emit paidTradeShown(trade->tradeId());
    startAutoClose();
}

void PayResultDialog::showPaid(const QString& tender, const QString& tenderText, double paid, double order) {
    paySuccess = true;
    m_final = true;
    ui->lbMsg->hide();
    ui->layoutAmount->show();
    ui->btnOperate->setText(kClose);
    ui->lbTime->setText(QStringLiteral("支付成功"));
    ui->lbPayType->setText(tenderText);
    ui->lbAmount->setText(money(paid));
    ui->lbOrderAmount->setText(money(order));
    setStatusIcon(SUCCESS_ICON);
    ui->imgPayType->setPixmap(payTypePixmap(tender));
}

void PayResultDialog::showOtherState(const QString& payStatus, const QString& message) {
    ui->btnOperate->setText(kCheckStatus);
    ui->lbMsg->setText(message);
    m_final = false;
    if (payStatus == PayStatusCode::OPERATE_SETTLING) {
        ui->lbTime->setText(QStringLiteral("押金已受理"));
        setStatusIcon(DEPOSIT_ICON);
    } else if (payStatus == PayStatusCode::USERPAYING) {
        // The customer is still paying: the trade can be queried again.
        ui->lbTime->setText(QStringLiteral("支付中"));
        setStatusIcon(WAITING_ICON);
    } else {
        // Every other state, "NOTPAY" included, is a failure on screen.
        m_final = true;
        ui->lbTime->setText(QStringLiteral("支付失败"));
        ui->btnOperate->setText(kClose);
        setStatusIcon(FAILURE_ICON);
    }
}

void PayResultDialog::errorNetwork(QString message) {
    // A success on screen stays: an error can only belong to another request.
    if (paySuccess)
        return;
    countdownTimer->stop();
    m_final = true;
    ui->lbMsg->show();
    ui->layoutAmount->hide();
    if (HttpAction::isPaymentNotTaken(message)) {
        ui->lbTime->setText(QStringLiteral("支付失败"));
        setStatusIcon(FAILURE_ICON);
        ui->lbMsg->setText(message);
    } else {
        // The payment may have gone through before the answer was lost.
        ui->lbTime->setText(QStringLiteral("支付结果未知"));
        setStatusIcon(DEPOSIT_ICON);
        ui->lbMsg->setText(QStringLiteral("%1\n请校验客户是否扣款成功").arg(message));
    }
    closable = true;
    ui->btnOperate->show();
    ui->btnOperate->setText(kClose);
}

void PayResultDialog::setStatusIcon(const QString& resource) {
    ui->imgPayStatus->setPixmap(QPixmap(resource));
}

// ---- discount rows ------------------------------------------------------------------------------

void PayResultDialog::showDiscountRows(const Discounts& d) {
    // A second success on screen (a query racing a poll) replaces the rows of the first.
    clearDetailRows();
    if (aboveZero(d.memberCoupon))
        addDetailRow(QStringLiteral("会员优惠"), discount(d.memberCoupon));
    if (aboveZero(d.cardCoupon))
        addDetailRow(QStringLiteral("优惠券"), discount(d.cardCoupon));
    if (aboveZero(d.activityCoupon))
        addDetailRow(QStringLiteral("活动优惠"), discount(d.activityCoupon));
    if (aboveZero(d.pointDeduction))
        addDetailRow(QStringLiteral("积分抵扣"), discount(d.pointDeduction));
    if (aboveZero(d.settlementTotalFee) && aboveZero(d.couponFee)) {
        addDetailRow(QStringLiteral("微信代金券优惠"), discount(d.couponFee));
        addDetailRow(QStringLiteral("结算金额"), discount(d.settlementTotalFee));
    }
    if (aboveZero(d.timeDiscount))
        addDetailRow(QStringLiteral("分时优惠"), discount(d.timeDiscount));
}

void PayResultDialog::clearDetailRows() {
    for (QLabel* label : qAsConst(detailLabels)) {
        ui->gridLayout_2->removeWidget(label);
        delete label;
    }
    detailLabels.clear();
    detailRow = 0;
    detailColumn = 0;
}

void PayResultDialog::addDetailRow(const QString& name, const QString& value) {
    auto* nameLabel = new QLabel(name, ui->layoutCoupon);
    nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nameLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ui->gridLayout_2->addWidget(nameLabel, detailRow, detailColumn);
    ++detailColumn;
    auto* valueLabel = new QLabel(value, ui->layoutCoupon);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ui->gridLayout_2->addWidget(valueLabel, detailRow, detailColumn);
    ++detailRow;
    detailColumn = 0;
    detailLabels << nameLabel << valueLabel;
}

// ---- the button, keys and closing ---------------------------------------------------------------

void PayResultDialog::on_btnOperate_clicked() {
    const QString caption = ui->btnOperate->text();
    if (caption == kCheckStatus) {
        if (!payData) {
            Toast::showTip(QStringLiteral("检查支付状态失败，请进入流水界面查看。"), 0, false);
            return;
        }
        HttpAction::getInstance()->queryTrade(tradeId, payType, false, false, payData->uuid());
    } else if (caption == kWeChatRetry) {
        ownsPayData = false;
        const QPointer<PayData> payment = payData;
        closeDialog();
        if (!payment)
            return;
        if (payment->authCode().isEmpty()) {
            // Nothing to pay again with, and nobody else holds it.
            delete payment.data();
            return;
        }
        payment->setCheckMember(0);
        payment->setPayType(payTypeByCode(payment->authCode()));
        emit payAgainAsked(payment);
    } else if (caption.contains(QStringLiteral("关闭"))) {
        closeDialog();
    }
}

void PayResultDialog::startAutoClose() {
    const QPointer<SettingCheckout> setting = CacheManage::getInstance()->settingCheckout;
    autoCloseLeft = setting ? setting->checkoutFormTime() : SettingCheckout().checkoutFormTime();
    if (autoCloseLeft <= 0) {
        closeDialog();
        return;
    }
    ui->btnOperate->setText(kCloseCounting.arg(autoCloseLeft));
    autoCloseTimer->start();
}

void PayResultDialog::onAutoCloseTick() {
    --autoCloseLeft;
    ui->btnOperate->setText(kCloseCounting.arg(autoCloseLeft));
    if (autoCloseLeft <= 0) {
        autoCloseTimer->stop();
        closeDialog();
    }
}

void PayResultDialog::closeDialog() {
    if (m_closed)
        return;
    closable = true;
    close();
    if (m_closed && paySuccess)
        AutoCheckoutManage::start(autoCheckoutPayType, autoCheckoutOrderAmount, autoCheckoutPaidAmount);
}

void PayResultDialog::closeForLogout() {
    closeDialog();
}

void PayResultDialog::keyPressEvent(QKeyEvent* event) {
    const int key = VirtualKey::fromKeyEvent(event);
    if (key == kEnter && ui->btnOperate->isVisible())
        ui->btnOperate->limitClick();
    else if (key == kEsc && closable)
        closeDialog();
}

void PayResultDialog::closeEvent(QCloseEvent* event) {
    if (!closable) {
        event->ignore();
        return;
    }
    if (m_closed) {
        event->accept();
        return;
    }
    m_closed = true;
    if (ownsPayData && payData)
        delete payData.data();
    foregroundTimer->stop();
    countdownTimer->stop();
    autoCloseTimer->stop();
    emit closed();
    event->accept();
}

void PayResultDialog::bringToFront() {
    if (isVisible())
        WindowsApiUtil::setForegroundWindow(this);
}
