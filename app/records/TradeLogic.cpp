#include "TradeLogic.h"

#include "checkout/MediaManage.h"
#include "checkout/ModuleCode.h"
#include "checkout/PayStatusCode.h"
#include "model/LoginResult.h"
#include "printing/PrinterLogic.h"
#include "service/CacheManage.h"
#include "ui/DialogManage.h"
#include "ui/Toast.h"

#include "DateTimeUtil.h"
#include "MathUtil.h"

#include <QtDebug>

const QString TradeLogic::EMPTY_TRADE_TEXT = QStringLiteral("流水数据为空，不可打印");
const QString TradeLogic::NO_REFUND_TEXT = QStringLiteral("当前无退款记录，不可打印");
const QString TradeLogic::TRADE_UNPAID_TEXT =
    QStringLiteral("订单支付状态异常，无法打印，请确认客户支付凭证，和到流水页面刷新查询是否支付成功。");
const QString TradeLogic::NOTICE_UNPAID_TEXT =
    QStringLiteral("自助消费订单支付状态异常，无法打印，请到流水页面刷新查询是否支付成功。");

namespace {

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

QList<long> TradeLogic::handleBroadcastList(QPointer<BroadcastListResult> list) {
    QList<long> handled;
    if (!list || !loggedIn("a batch of payment notices"))
        return handled;
    const QList<QPointer<BroadcastInfo>> notices = list->broadcastListObjects();
    for (const QPointer<BroadcastInfo>& notice : notices) {
        if (!notice)
            continue;
        const long id = notice->id();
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
