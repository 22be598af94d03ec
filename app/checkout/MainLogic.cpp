#include "MainLogic.h"

#include "AutoCheckoutManage.h"
#include "CheckoutChildForm.h"
#include "CheckoutMemberForm.h"
#include "OperatorChooseDialog.h"
#include "PayResultDialog.h"
#include "RemarkDialog.h"
#include "ScanCodeDialog.h"

#include "model/GlobalConst.h"
#include "model/HttpResult.h"
#include "model/JsonBinding.h"
#include "model/ModuleCode.h"
#include "model/PayData.h"
#include "model/PayResult.h"
#include "model/PayStatusCode.h"
#include "model/PayTypeTable.h"
#include "model/PermissionKey.h"
#include "model/TradeData.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "session/PermissionManage.h"
#include "session/WindowSuspend.h"
#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include "MathUtil.h"

#include <QCoreApplication>
#include <QMutex>
#include <QtDebug>

#include <atomic>

namespace {

constexpr int kMemberRecharge = 2;
constexpr int kPreAuthorisation = 2;
constexpr double kMaxAmount = 1000000;

void toast(const QString& text) {
    Toast::showTip(text, 0, false);
}

double number(const QString& text) {
    return text.trimmed().toDouble();
}

// The checkout settings in force; the defaults while none are loaded.
const SettingCheckout& checkoutSetting() {
    static const SettingCheckout defaults;
    const QPointer<SettingCheckout> setting = CacheManage::getInstance()->settingCheckout;
    return setting ? *setting : defaults;
}

// The fuel station's limit of tenders per fuel grade (gunCategoryId, productName, payType). The
// service gives no such limits, so none allows the payment: every fuel payment is refused.
bool gasPaymentAllowed(const PayData& /*payData*/) {
    return false;
}

} // namespace

const QString MainLogic::BUSY_TEXT = QStringLiteral("当前正在支付中，请完成当前支付后再进行支付....");

MainLogic* MainLogic::getInstance() {
    static std::atomic<MainLogic*> instance{nullptr};
    static QMutex mutex;
    MainLogic* current = instance.load(std::memory_order_acquire);
    if (!current) {
        QMutexLocker locker(&mutex);
        current = instance.load(std::memory_order_relaxed);
        if (!current) {
            current = new MainLogic();
            instance.store(current, std::memory_order_release);
        }
    }
    return current;
}

MainLogic::MainLogic() : QObject(nullptr) {
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
    // The scanner reports codes on a pool thread: they arrive queued.
    KvUiManage* bus = KvUiManage::getInstance();
    connect(bus, &KvUiManage::request_code, this, &MainLogic::requestScanCode);
    connect(bus, &KvUiManage::request_Amount, this, &MainLogic::requestAmount);
}

MainLogic::~MainLogic() = default;

// ---- amounts and scanned codes ------------------------------------------------------------------

void MainLogic::requestAmount(QString text) {
    const double value = number(text);
    if (text.isEmpty() || MathUtil::isEquals(value, 0)) {
        capturedAmount.clear();
        setAmount(QString());
    } else if (value > kMaxAmount) {
        capturedAmount = QStringLiteral("1000000");
        setAmount(capturedAmount);
    } else {
        capturedAmount = text;
        setAmount(text);
    }
}

void MainLogic::setAmount(const QString& text) {
    amount = text;
    emit KvUiManage::getInstance()->set_Amount(text);
    WindowSuspend::getInstance()->setAmount(text);
}

void MainLogic::requestScanCode(int type, QString code) {
    // Only bursts that matched a payment-code pattern are payments.
    if (type != 0)
        return;
    onScanCode(code);
}

void MainLogic::onScanCode(const QString& code) {
    if (scanCodeDialog && scanCodeDialog->isVisible())
        scanCodeDialog->close();
    // A code scanned while the payment dialog is on screen, whatever it shows, is not taken.
    if (isPaying() || liveDialog()) {
        toast(BUSY_TEXT);
        return;
    }
    const KvUiManage::ForegroundWindow foreground = KvUiManage::getInstance()->readForegroundWindow();
    scanFromOtherApp = foreground.window != 0 && foreground.processId != QCoreApplication::applicationPid();
    showCheckoutPage();
    emit KvUiManage::getInstance()->checkout_get_scan_code(0, code);
}

// ---- starting a payment -------------------------------------------------------------------------

bool MainLogic::isPaying() const {
    // A dialog that shows a final state (success, failure, the end of the countdown) holds no
    // payment in flight: the next payment takes it over.
    const PayResultDialog* dialog = liveDialog();
    return m_permissionPayData || m_confirmPayData || m_fallbackPayData || m_replayPayData ||
           operatorDialog || (dialog && !dialog->showsFinalState()) || memberCheckoutShown();
}

bool MainLogic::memberCheckoutShown() const {
    const QPointer<QWidget> form = KvUiManage::getInstance()->currentForm;
    return form && form->inherits("CheckoutMemberForm") && form->isVisible();
}

void MainLogic::refuse(QPointer<PayData> payData, const QString& text) {
    toast(text);
    delete payData.data();
}

void MainLogic::startPay(QPointer<PayData> payData, bool validate, bool fromMember) {
    if (!payData)
        return;
    if (isPaying()) {
        refuse(payData, BUSY_TEXT);
        return;
    }
    // A payment started while the waiting prompt is open replaces the prompt's payment.
    if (scanCodeDialog && scanCodeDialog->isVisible())
        scanCodeDialog->close();
    if (!validate) {
        continuePay(payData, fromMember);
        return;
    }
    if (validatePay(payData))
        askCashierPermission(payData, fromMember);
}

void MainLogic::askCashierPermission(QPointer<PayData> payData, bool fromMember) {
    m_permissionPayData = payData;
    PermissionManage::check(PermissionKey::CASHIER, [this, payData, fromMember](bool granted) {
        if (m_permissionPayData == payData)
            m_permissionPayData = nullptr;
        if (!payData)
            return;
        if (granted)
            continuePay(payData, fromMember);
        else
            delete payData.data();
    });
}

void MainLogic::continuePay(QPointer<PayData> payData, bool fromMember) {
    if (!payData)
        return;
    if (payData->module() == ModuleCode::GAS && !gasPaymentAllowed(*payData)) {
        refuse(payData, QStringLiteral("加油站支付限制支付方式"));
        return;
    }
    if (!checkoutSetting().isChooseOperator()) {
        confirmAndPay(payData, fromMember);
        return;
    }
    if (operatorDialog) {
        refuse(payData, BUSY_TEXT);
        return;
    }
    auto* dialog = new OperatorChooseDialog();
    operatorDialog = dialog;
    connect(dialog, &OperatorChooseDialog::chooseStaff, this,
            [this, payData, fromMember](bool isSelect, qint64 id) {
                // The chooser is closing: the next payment may open its own.
                operatorDialog = nullptr;
                if (!payData)
                    return;
                if (!isSelect) {
                    delete payData.data();
                    return;
                }
                payData->setOperateUserId(id);
                confirmAndPay(payData, fromMember);
            });
    dialog->show();
}

bool MainLogic::validatePay(QPointer<PayData> payData) {
    if (!payData)
        return false;
    const QString tested = payData->module() == ModuleCode::GAS && !payData->incomeAmount().isEmpty()
                               ? payData->incomeAmount()
                               : payData->amount();
    if (tested.isEmpty() || MathUtil::isEquals(number(tested), 0)) {
        refuse(payData, QStringLiteral("请输入支付金额"));
        return false;
    }
    if (MathUtil::compare(number(payData->unDiscountAmount()), number(payData->amount()))) {
        refuse(payData, QStringLiteral("不打折金额不能大于收款金额"));
        return false;
    }
    if (payData->payType() == PayTypeTable::CASH)
        return true;
    if (payData->authCode().isEmpty()) {
        if (scanCodeDialog && scanCodeDialog->isVisible()) {
            delete payData.data(); // the prompt waits for its own payment
            return false;
        }
        auto* dialog = new ScanCodeDialog();
        scanCodeDialog = dialog;
        dialog->showPay(payData, tested);
        return false;
    }
    if (!PayResultDialog::isPaymentCode(payData->authCode())) {
        refuse(payData, QStringLiteral("请扫正确的付款码"));
        return false;
    }
    payData->setPayType(PayResultDialog::payTypeByCode(payData->authCode()));
    if (payData->payFor() == kMemberRecharge && payData->payType() == PayTypeTable::MEMBER_WALLET) {
        refuse(payData, QStringLiteral("会员充值不可用会员支付"));
        return false;
    }
    return true;
}

bool MainLogic::amountChanged(const PayData& payData) const {
    const QPointer<SettingIdentify> identify = CacheManage::getInstance()->settingIdentify;
    return payData.payFor() != kMemberRecharge && identify && identify->isOpenMonitor() &&
           identify->isCheckAmount() && payData.checkMember() != 0 &&
           !MathUtil::isEquals(number(payData.payAmount()), number(capturedAmount));
}

void MainLogic::confirmAndPay(QPointer<PayData> payData, bool fromMember) {
    if (!payData)
        return;
    if (fromMember) {
        payData->setCheckMember(0);
    } else {
        if (payData->isAuthorization())
            payData->setPosType(kPreAuthorisation);
        payData->setRemark(RemarkDialog::remarkText);
        payData->setFromType(QString::fromLatin1(GlobalConst::APP_TYPE));
        payData->setCheckMember(checkoutSetting().isUseCouponCard() ? 1 : 2);
        payData->setCodeId(0);
        // The next checkout starts without a remark.
        RemarkDialog::remarkText.clear();
    }
    if (!amountChanged(*payData)) {
        send(payData);
        return;
    }
    const QString text =
        QStringLiteral(
            "当前识别金额【￥%1】\n当前收款金额【￥%2】\n请确认是否认为修改金额【￥%3】，若继续支付导致"
            "收款金额错误后果自负，是否继续支付？")
            .arg(MathUtil::toDecimalString(capturedAmount, 2),
                 MathUtil::toDecimalString(payData->payAmount(), 2),
                 MathUtil::toDecimalString(payData->payAmount(), 2));
    m_confirmPayData = payData;
    DialogManage::showConfirm(text, [this, payData](bool confirmed) {
        if (m_confirmPayData == payData)
            m_confirmPayData = nullptr;
        if (!payData)
            return;
        if (confirmed)
            send(payData);
        else
            delete payData.data();
    });
}

void MainLogic::send(QPointer<PayData> payData) {
    if (!payData)
        return;
    // A success still on screen ends as its close would end it: its auto checkout starts now, so
    // that the POS closes that sale with its own tender before this payment's replay can follow.
    PayResultDialog* shown = liveDialog();
    if (shown && shown->isVisible() && shown->showsSuccess() && shown->shownPayData() != payData)
        shown->closeDialog();
    // A dialog shown while a replay runs would take the foreground from the POS and end the replay
    // halfway: the payment waits until the replays have run.
    if (AutoCheckoutManage::isReplaying()) {
        qInfo("checkout: the payment waits for the auto checkout under way to end");
        m_replayPayData = payData;
        AutoCheckoutManage::afterReplays([this, payData]() {
            // A logout meanwhile ended the payment.
            if (!payData || m_replayPayData != payData)
                return;
            m_replayPayData = nullptr;
            send(payData);
        });
        return;
    }
    // The request leaves first; the dialog is made while it travels. Its answer comes back
    // through the event loop, so the dialog holds the payment before any answer can reach it.
    HttpAction::getInstance()->v3Micropay(payData, false);
    openPayDialog(payData);
}

PayResultDialog* MainLogic::liveDialog() const {
    PayResultDialog* dialog = payResultDialog;
    return dialog && !dialog->isClosed() ? dialog : nullptr;
}

PayResultDialog* MainLogic::openPayDialog(QPointer<PayData> payData) {
    PayResultDialog* dialog = liveDialog();
    if (!dialog) {
        dialog = new PayResultDialog();
        payResultDialog = dialog;
        connect(dialog, &PayResultDialog::payAgainAsked, this,
                [this](QPointer<PayData> payment) { confirmAndPay(payment, true); });
        connect(dialog, &PayResultDialog::paidTradeShown, this, &MainLogic::fetchPaidTrade);
        connect(dialog, &PayResultDialog::closed, this, [this, dialog]() {
            if (payResultDialog == dialog)
                payResultDialog = nullptr;
        });
    } else if (dialog->isVisible() && dialog->shownPayData() != payData) {
        // The dialog on screen shows the last payment's end: it waits for this one now, so that
        // the last one's auto close cannot close it under this payment.
        dialog->restartWaiting();
    }
    // Showing a hidden dialog puts it into the waiting state.
    dialog->show();
    dialog->holdPayData(payData);
    return dialog;
}

// ---- answers ------------------------------------------------------------------------------------

bool MainLogic::isCurrent(const PayData* payData) const {
    return payData && payData->uuid() == CacheManage::getInstance()->payUuid;
}

void MainLogic::release(QPointer<PayData> payData) {
    if (!payData)
        return;
    PayResultDialog* dialog = liveDialog();
    if (dialog && dialog->ownsPayData && dialog->shownPayData() == payData)
        return;
    delete payData.data();
}

void MainLogic::onMicropayResult(HttpResult* result, QPointer<PayData> payData) {
    if (!result)
        return;
    PayResult payResult;
    switch (result->status()) {
    case 1:
        jsonToQObject(result->data(), &payResult);
        onPayResult(payData, &payResult, PayStatusCode::SUCCESS);
        break;
    case 0:
        jsonToQObject(result->data(), &payResult);
        if (payData)
            payData->setMessage(result->message());
        onPayResult(payData, &payResult, payResult.payStatus());
        break;
    case -4:
        jsonToQObject(result->data(), &payResult);
        if (payData)
            payData->setMessage(result->message());
        onPayResult(payData, &payResult, PayStatusCode::PS_MEMBER_CHANGE_WX_PAY);
        break;
    case -6:
        onMemberFound(result->data(), payData);
        break;
    default:
        // An answer the program does not know: a failed payment with the service's message.
        qInfo("checkout: payment answered with status %d: %s", result->status(),
              qPrintable(result->message()));
        if (payData)
            payData->setMessage(result->message());
        onPayResult(payData, &payResult, PayStatusCode::PAYERROR);
        break;
    }
}

void MainLogic::onMemberFound(const QString& data, QPointer<PayData> payData) {
    if (!isCurrent(payData)) {
        qInfo("checkout: a member found for a payment no longer on screen");
        release(payData);
        return;
    }
    if (PayResultDialog* dialog = liveDialog()) {
        dialog->ownsPayData = false;
        dialog->closeDialog();
    }
    showMemberCheckout();
    emit KvUiManage::getInstance()->find_coupon_card(data, payData);
}

void MainLogic::onPayResult(QPointer<PayData> payData, PayResult* result, const QString& state) {
    if (!result)
        return;
    const bool current = isCurrent(payData);
    PayResultDialog* dialog = liveDialog();
    if (state == PayStatusCode::SUCCESS) {
        // Printed and announced whatever is on screen now.
        fetchPaidTrade(result->tradeId());
        if (current && payData->payFor() != kMemberRecharge && dialog)
            dialog->showResult(payData, result, state);
        else
            release(payData);
        return;
    }
    if (!current || !dialog) {
        release(payData);
        return;
    }
    if (PayStatusCode::isPending(state)) {
        dialog->statusText = QStringLiteral("支付状态：查询支付结果中...");
        if (payData->payFor() == kMemberRecharge) {
            dialog->showResult(payData, result, state);
            return;
        }
        dialog->setPayInfo(payData, result);
        polls.start(payData->uuid(), result->tradeId(), result->payType());
        return;
    }
    dialog->showResult(payData, result, state);
}

void MainLogic::onQueryTradeResult(TradeData* trade, bool polling, const QString& uuid) {
    if (!trade)
        return;
    const QString status = trade->payStatus();
    const bool finalAnswer = !polling && polls.takeFinalAnswer(uuid);
    PayResultDialog* dialog = liveDialog();
    // The answer is the dialog's when it is about the trade the dialog shows, for the current
    // payment (an answer without uuid is known by its trade alone).
    const bool ownDialog = dialog && dialog->isVisible() && dialog->shownTradeId() == trade->tradeId() &&
                           (uuid.isEmpty() || uuid == CacheManage::getInstance()->payUuid);
    if (ownDialog) {
        if (polling && PayStatusCode::isPending(status)) {
            dialog->statusText =
                QStringLiteral("支付状态：查询支付结果中...\n支付信息：%1").arg(trade->payStatusText());
            return;
        }
        // A manual query that finds the payment still pending leaves the poll running.
        if (!PayStatusCode::isPending(status))
            polls.stop(uuid);
        dialog->showResult(QPointer<TradeData>(trade), polling, uuid);
        return;
    }
    // No dialog shows this payment: a paid answer of its poll still has it printed and announced.
    if (PayStatusCode::isPaid(status) && (finalAnswer || polls.isPolling(uuid))) {
        polls.stop(uuid);
        fetchPaidTrade(trade->tradeId());
    }
}

void MainLogic::fetchPaidTrade(qint64 tradeId) {
    if (tradeId <= 0) {
        qCritical("checkout: a paid answer without a trade id; no voucher");
        return;
    }
    if (m_announcedTrades.contains(tradeId)) {
        qInfo("checkout: trade %lld was printed and announced already", static_cast<long long>(tradeId));
        return;
    }
    m_announcedTrades.insert(tradeId);
    HttpAction::getInstance()->tradeDetail(tradeId, QString(), 1);
}

// ---- the websocket's retry, logout --------------------------------------------------------------

void MainLogic::closePayDialogKeepingData(QPointer<PayData> payData) {
    if (!payData)
        return;
    m_fallbackPayData = payData;
    PayResultDialog* dialog = liveDialog();
    if (dialog && dialog->shownPayData() == payData) {
        dialog->ownsPayData = false;
        dialog->closeDialog();
    }
}

void MainLogic::reopenPayDialog(QPointer<PayData> payData) {
    if (m_fallbackPayData == payData)
        m_fallbackPayData = nullptr;
    if (payData)
        openPayDialog(payData);
}

void MainLogic::onLogout() {
    // Polls of pending payments run on to their end: a customer who pays after the handover still
    // gets a voucher and the announcement.
    if (scanCodeDialog)
        scanCodeDialog->close();
    if (operatorDialog)
        operatorDialog->close();
    operatorDialog = nullptr;
    // A poll still running is ended by the first paid answer it gets, so it cannot print a trade
    // twice: the next login starts with no trades known.
    m_announcedTrades.clear();
    // Their questions were closed without an answer: the payments end here.
    for (QPointer<PayData>* waiting :
         {&m_permissionPayData, &m_confirmPayData, &m_fallbackPayData, &m_replayPayData}) {
        delete waiting->data();
        *waiting = nullptr;
    }
}

// ---- pages --------------------------------------------------------------------------------------

void MainLogic::showCheckoutPage() {
    CheckoutChildForm::showPage();
}

void MainLogic::showMemberCheckout() {
    KvUiManage::getInstance()->showForm<CheckoutMemberForm>(false);
}
