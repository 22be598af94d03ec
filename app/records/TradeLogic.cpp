#include "TradeLogic.h"

#include "checkout/MainLogic.h"
#include "checkout/MediaManage.h"
#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "model/ModuleCode.h"
#include "model/PayData.h"
#include "model/PayStatusCode.h"
#include "model/PayTypeTable.h"
#include "model/PermissionKey.h"
#include "printing/PrinterLogic.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "session/PermissionManage.h"
#include "ui/DialogManage.h"
#include "ui/Toast.h"

#include "DateTimeUtil.h"
#include "MathUtil.h"

#include <QSharedPointer>
#include <QtDebug>

const QString TradeLogic::EMPTY_TRADE_TEXT = QStringLiteral("流水数据为空，不可打印");
const QString TradeLogic::NO_REFUND_TEXT = QStringLiteral("当前无退款记录，不可打印");
const QString TradeLogic::TRADE_UNPAID_TEXT =
    QStringLiteral("订单支付状态异常，无法打印，请确认客户支付凭证，和到流水页面刷新查询是否支付成功。");
const QString TradeLogic::NOTICE_UNPAID_TEXT =
    QStringLiteral("自助消费订单支付状态异常，无法打印，请到流水页面刷新查询是否支付成功。");

const QString TradeLogic::REFUND_BANK_CARD_TEXT =
    QStringLiteral("PC端无法处理线下银联退款操作，请使用POS终端进行退款！");
const QString TradeLogic::REFUND_AMOUNT_ZERO_TEXT = QStringLiteral("请输入大于0的退款金额!");
const QString TradeLogic::REFUND_AMOUNT_REST_TEXT = QStringLiteral("退款金额不能大于可退金额!");
const QString TradeLogic::REFUND_UNKNOWN_TEXT =
    QStringLiteral("网络异常，退款结果未知，请刷新流水确认后再操作");
const QString TradeLogic::AUTH_NOT_PREAUTH_TEXT = QStringLiteral("非预授权请求流水无法操作");
const QString TradeLogic::AUTH_BANK_CARD_TEXT = QStringLiteral("客户端无法处理pos端银联预授权流水");
const QString TradeLogic::AUTH_STATE_TEXT = QStringLiteral("操作失败");
const QString TradeLogic::AUTH_CONSUMED_TEXT = QStringLiteral("该预授权已消费");
const QString TradeLogic::AUTH_AMOUNT_TEXT = QStringLiteral("请输入正确的消费金额");
const QString TradeLogic::AUTH_AMOUNT_TOTAL_TEXT = QStringLiteral("消费金额不能大于总金额");
const QString TradeLogic::AUTH_UNDISCOUNT_TEXT = QStringLiteral("不打折金额不能大于消费金额");
const QString TradeLogic::AUTH_UNDISCOUNT_SIGN_TEXT = QStringLiteral("请输入正确的不打折金额");

namespace {

// A pre-authorisation, and the payment that completes one.
constexpr int kPreAuthorisation = 2;
constexpr int kAuthCompleted = 4;
constexpr int kCompletionPosType = 4;

void toast(const QString& text) {
    Toast::showTip(text, 0, false);
}

// A parentless copy of a trade with all its properties and nested records.
TradeData* copyOf(const TradeData& trade) {
    auto* copy = new TradeData;
    JsonBindingCore::variantMapToObject(
        JsonBindingCore::objectToVariantMap(&trade, JsonBindingCore::defaultIgnoreList()), copy);
    return copy;
}

// The announcement types of the checkout settings.
enum AudioType { AudioIncome = 0, AudioOrder = 1, AudioOrderAndDiscount = 2, AudioSuccess = 3 };

// Refund records in these states are reprinted; only state 1 counts as refunded money.
constexpr int kRefundDone = 1;
constexpr int kRefundReprinted = 3;

QPointer<SettingCheckout> checkoutSetting() {
    return CacheManage::getInstance()->settingCheckout;
}

int checkoutAudioType() {
    const QPointer<SettingCheckout> setting = checkoutSetting();
    return setting ? setting->checkoutAudioType() : AudioIncome;
}

int selfConsumeAudioType() {
    const QPointer<SettingCheckout> setting = checkoutSetting();
    return setting ? setting->selfConsumeAudioType() : AudioIncome;
}

bool isPrintTradeCoupon() {
    const QPointer<SettingCheckout> setting = checkoutSetting();
    return setting && setting->isPrintTradeCoupon();
}

// The display name of the cashier logged in now; empty when the login has no user record.
QString cashierName() {
    const QPointer<LoginResult> login = CacheManage::getInstance()->loginResult;
    const QPointer<UserInfo> user = login ? login->userInfoObject() : QPointer<UserInfo>();
    return user ? user->realname() : QString();
}

QString moneyText(double value) {
    return MathUtil::toDecimalString(value, 2);
}

// The write-off receipt of every coupon a paid notice's trade used, named after the cashier.
void printWriteOffs(const QPointer<TradeData>& trade) {
    if (!trade)
        return;
    const QString name = cashierName();
    const QList<QPointer<MemberCouponsData>> coupons = trade->consumeCouponListObjects();
    for (const QPointer<MemberCouponsData>& coupon : coupons) {
        if (!coupon || !trade)
            continue;
        coupon->setUserRealname(name);
        coupon->setMemberData(trade->memberInfoObject());
        PrinterLogic::printVerify(coupon);
    }
}

} // namespace

bool TradeLogic::loggedIn(const char* what) {
    if (CacheManage::getInstance()->loginResult)
        return true;
    qInfo().noquote() << "TradeLogic: nobody is logged in, nothing done for" << what;
    return false;
}

void TradeLogic::printTrade(QPointer<TradeData> trade, bool announce, bool isRePrint) {
    if (!trade) {
        Toast::showTip(EMPTY_TRADE_TEXT, 0, false);
        return;
    }
    if (trade->module() == ModuleCode::GAS || !loggedIn("a paid trade"))
        return;
    if (!PayStatusCode::isPrintable(trade->payStatus())) {
        DialogManage::showMessageSuspend(TRADE_UNPAID_TEXT, TRADE_UNPAID_SECONDS);
        return;
    }
    PrinterLogic::printCheckout(trade, isRePrint);
    if (announce && trade)
        MediaManage::play(broadcastText(trade, checkoutAudioType()), 1);
}

void TradeLogic::printRefund(QPointer<TradeData> trade) {
    if (!trade || trade->refundListObjects().isEmpty()) {
        Toast::showTip(NO_REFUND_TEXT, 0, false);
        return;
    }
    const QList<QPointer<RefundData>> refunds = trade->refundListObjects();
    for (const QPointer<RefundData>& refund : refunds) {
        if (!refund || !trade)
            continue;
        if (refund->refundStatus() == kRefundDone || refund->refundStatus() == kRefundReprinted)
            printRefundRecord(refund, trade, trade->memberInfoObject(), true);
    }
}

void TradeLogic::printRefundRecord(QPointer<RefundData> refund, QPointer<TradeData> trade,
                                   QPointer<MemberData> member, bool isRePrint) {
    PrinterLogic::printRefund(refund, trade, member, isRePrint);
}

QString TradeLogic::broadcastText(QPointer<TradeData> trade, int audioType) {
    if (!trade || audioType < AudioIncome || audioType > AudioSuccess)
        return QString();
    QString text = trade->payTypeText();
    if (trade->module() == ModuleCode::PAY)
        text += QStringLiteral("收款");
    else if (trade->module() == ModuleCode::RECHARGE)
        text += QStringLiteral("充值");

    switch (audioType) {
    case AudioIncome:
        return text + moneyText(trade->incomeAmount()) + QStringLiteral("元");
    case AudioOrder:
        return text + moneyText(trade->orderAmount()) + QStringLiteral("元");
    case AudioOrderAndDiscount: {
        text += moneyText(trade->orderAmount()) + QStringLiteral("元");
        const double discount = trade->totalDiscount();
        if (MathUtil::compare(discount, 0))
            text += QStringLiteral("优惠") + moneyText(discount) + QStringLiteral("元");
        return text;
    }
    default:
        return text + QStringLiteral("成功");
    }
}

QList<qint64> TradeLogic::handleBroadcastList(QPointer<BroadcastListResult> list) {
    QList<qint64> handled;
    if (!list || !loggedIn("a batch of payment notices"))
        return handled;
    const QList<QPointer<BroadcastInfo>> notices = list->broadcastListObjects();
    for (const QPointer<BroadcastInfo>& notice : notices) {
        if (!notice)
            continue;
        const qint64 id = notice->id();
        if (CacheManage::getInstance()->broadcastTimes.contains(id))
            continue;
        // A notice without trade data is no proof of payment.
        const QPointer<TradeData> trade = notice->dataObject();
        if (trade && PayStatusCode::isPaid(trade->payStatus())) {
            MediaManage::play(broadcastText(trade, selfConsumeAudioType()), 1);
            PrinterLogic::printCheckout(trade, false);
            DialogManage::showPayTips(trade.data());
            if (isPrintTradeCoupon())
                printWriteOffs(trade);
        } else {
            DialogManage::showMessageSuspend(NOTICE_UNPAID_TEXT, NOTICE_UNPAID_SECONDS);
        }
        CacheManage::getInstance()->broadcastTimes.insert(id, DateTimeUtil::getunixtime());
        handled.append(id);
    }
    return handled;
}

double TradeLogic::refundedSum(const TradeData& trade) {
    double sum = 0;
    for (const QPointer<RefundData>& refund : trade.refundListObjects()) {
        if (refund && refund->refundStatus() == kRefundDone)
            sum += refund->refundAmount();
    }
    return sum;
}

void TradeLogic::refund(QPointer<TradeData> trade, QString amount, QString remark, RefundAnswer answer,
                        bool check, QWidget* asker) {
    if (!trade)
        return;
    if (check) {
        if (trade->payType() == PayTypeTable::UNION_OFFLINE ||
            trade->payType() == PayTypeTable::UNION_QRCODE) {
            toast(REFUND_BANK_CARD_TEXT);
            return;
        }
        const double value = amount.toDouble();
        // Negative amounts are no refund either.
        if (!MathUtil::compare(value, 0)) {
            toast(REFUND_AMOUNT_ZERO_TEXT);
            return;
        }
        if (MathUtil::compare(value, trade->incomeAmount() - refundedSum(*trade))) {
            toast(REFUND_AMOUNT_REST_TEXT);
            return;
        }
        PermissionManage::checkFor(asker, PermissionKey::PAY_REFUND,
                                   [trade, amount, remark, answer](bool granted) {
                                       if (granted)
                                           refund(trade, amount, remark, answer, false);
                                   });
        return;
    }
    const QString message = QStringLiteral("是否确认退款") +
                            QStringLiteral("<font size=\"5\" color = red>￥%1</font>")
                                .arg(MathUtil::toDecimalString(amount.toDouble(), 2)) +
                            QStringLiteral("元？");
    DialogManage::showConfirm(message, [trade, amount, remark, answer](bool confirmed) {
        if (!confirmed || !trade)
            return;
        const QString module = trade->module();
        const bool cardCheck = module == ModuleCode::RECHARGE || module == ModuleCode::TIMES_CARD ||
                               module == ModuleCode::PAYMENT_CARD;
        sendRefund(trade, amount, remark, answer, cardCheck, QStringLiteral("退款中"));
    });
}

void TradeLogic::sendRefund(QPointer<TradeData> trade, const QString& refundFee, const QString& remark,
                            RefundAnswer answer, bool cardCheck, const QString& loadingText) {
    if (!trade)
        return;
    // The copy lives as long as the request's answer; it may be released on a pool thread.
    const QSharedPointer<TradeData> sent(copyOf(*trade), &QObject::deleteLater);
    HttpAction::getInstance()->refund(
        sent.data(), refundFee, remark,
        [sent, answer](RefundOutcome outcome) {
            if (answer)
                answer(outcome);
            if (outcome == RefundOutcome::Unknown)
                DialogManage::showTip(REFUND_UNKNOWN_TEXT, 2);
        },
        cardCheck ? 1 : 0, loadingText);
}

bool TradeLogic::authFinish(QPointer<TradeData> trade, QString amount, QString noDiscountAmount,
                            std::function<void()> confirmed) {
    if (!trade) {
        qCritical("TradeLogic: a pre-authorisation completion without its trade");
        return false;
    }
    const double value = amount.toDouble();
    const double undiscounted = noDiscountAmount.toDouble();
    QString refusal;
    if (trade->posType() != kPreAuthorisation)
        refusal = AUTH_NOT_PREAUTH_TEXT;
    else if (trade->payType() == PayTypeTable::UNION_OFFLINE)
        refusal = AUTH_BANK_CARD_TEXT;
    else if (trade->payStatus() != PayStatusCode::OPERATE_SUCCESS)
        refusal = AUTH_STATE_TEXT;
    else if (trade->relevancePosType() == kAuthCompleted)
        refusal = AUTH_CONSUMED_TEXT;
    else if (!MathUtil::compare(value, 0)) // negative amounts included
        refusal = AUTH_AMOUNT_TEXT;
    else if (MathUtil::compare(value, trade->incomeAmount()))
        refusal = AUTH_AMOUNT_TOTAL_TEXT;
    else if (MathUtil::compare(undiscounted, value))
        refusal = AUTH_UNDISCOUNT_TEXT;
    else if (MathUtil::compare(0, undiscounted))
        refusal = AUTH_UNDISCOUNT_SIGN_TEXT;
    if (!refusal.isEmpty()) {
        toast(refusal);
        return false;
    }
    DialogManage::showConfirm(
        QStringLiteral("是否确认预授权完成？"), [trade, value, undiscounted, confirmed](bool accepted) {
            if (!accepted || !trade)
                return;
            // Made while the trade lives: the caller may let it go once confirmed.
            QPointer<PayData> payData = new PayData;
            payData->setPayAmount(MathUtil::toDecimalString(value, 2));
            if (MathUtil::compare(undiscounted, 0))
                payData->setUnDiscountAmount(MathUtil::toDecimalString(undiscounted, 2));
            payData->setPayType(trade->payType());
            payData->setPosType(kCompletionPosType);
            payData->setOldTradeId(trade->tradeId());
            payData->setMemberId(trade->memberId());
            if (confirmed)
                confirmed();
            // The completion collects money, so it needs the right to collect, as every payment does.
            PermissionManage::check(PermissionKey::CASHIER, [payData](bool granted) {
                if (!payData)
                    return;
                if (granted)
                    MainLogic::getInstance()->startPay(payData, false, false);
                else
                    delete payData.data();
            });
        });
    return true;
}
