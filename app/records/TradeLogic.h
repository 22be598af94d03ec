#pragma once

#include "model/BroadcastListResult.h"
#include "model/MemberData.h"
#include "model/RefundData.h"
#include "model/TradeData.h"
#include "service/RefundOutcome.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

// Where a paid trade and a pushed payment notice turn into a voucher, a voice announcement and
// the notice pop-up, and where it is decided what may be printed or announced. Static only: it
// keeps no state of its own (the handled notice ids live in CacheManage::broadcastTimes). GUI
// thread only. Records arrive as guarded pointers; one that is gone counts as missing.
//
// Nothing is printed, announced or recorded while nobody is logged in (a reply or a push that
// arrives just after a logout): the call is logged and ends.
class TradeLogic : public QObject {
    Q_OBJECT
public:
    TradeLogic() = delete;

    // The texts the cashier may see.
    static const QString EMPTY_TRADE_TEXT;   // "流水数据为空，不可打印"
    static const QString NO_REFUND_TEXT;     // "当前无退款记录，不可打印"
    static const QString TRADE_UNPAID_TEXT;  // a trade outside the printable states, 10 s
    static const QString NOTICE_UNPAID_TEXT; // a pushed notice that is not paid, 30 s
    static constexpr int TRADE_UNPAID_SECONDS = 10;
    static constexpr int NOTICE_UNPAID_SECONDS = 30;

    // The payment voucher of a trade, and with announce its announcement (the checkout setting
    // checkoutAudioType), spoken once. A fuel ("gas") trade does nothing at all; a trade in a
    // state that is not printable shows TRADE_UNPAID_TEXT for 10 s and prints nothing.
    static void printTrade(QPointer<TradeData> trade, bool announce, bool isRePrint);
    // Reprints the refund vouchers of a trade: every refund record in state 1 or 3, in list
    // order. A trade without refund records says NO_REFUND_TEXT.
    static void printRefund(QPointer<TradeData> trade);
    // One refund voucher (the printing controller's).
    static void printRefundRecord(QPointer<RefundData> refund, QPointer<TradeData> trade,
                                  QPointer<MemberData> member, bool isRePrint);
    // The announcement of a trade for an announcement type: 0 the amount received, 1 the order
    // amount, 2 the order amount and the discount above 0, 3 "成功" without an amount; 4 and any
    // other value the empty text. Starts with the tender name and the module word ("收款" for a
    // collection, "充值" for a top-up, nothing otherwise).
    static QString broadcastText(QPointer<TradeData> trade, int audioType);
    // Handles a batch of payment notices: each id not handled within the last sweep window is
    // announced (selfConsumeAudioType), printed and shown when its trade is paid, or reported by
    // NOTICE_UNPAID_TEXT for 30 s otherwise (also when the notice carries no trade); either way
    // the id is recorded with the time. With the checkout setting isPrintTradeCoupon a write-off
    // receipt follows for every coupon the trade used. Returns the ids handled, in list order.
    static QList<qint64> handleBroadcastList(QPointer<BroadcastListResult> list);

    // Refusals of a refund and of a pre-authorisation completion, and the message of a refund
    // whose reply was lost.
    static const QString REFUND_BANK_CARD_TEXT;     // bank card and bank QR: refunded at the POS
    static const QString REFUND_AMOUNT_ZERO_TEXT;   // "请输入大于0的退款金额!"
    static const QString REFUND_AMOUNT_REST_TEXT;   // "退款金额不能大于可退金额!"
    static const QString REFUND_UNKNOWN_TEXT;       // the reply was lost: look the trade up again
    static const QString AUTH_NOT_PREAUTH_TEXT;     // "非预授权请求流水无法操作"
    static const QString AUTH_BANK_CARD_TEXT;       // "客户端无法处理pos端银联预授权流水"
    static const QString AUTH_STATE_TEXT;           // "操作失败"
    static const QString AUTH_CONSUMED_TEXT;        // "该预授权已消费"
    static const QString AUTH_AMOUNT_TEXT;          // "请输入正确的消费金额"
    static const QString AUTH_AMOUNT_TOTAL_TEXT;    // "消费金额不能大于总金额"
    static const QString AUTH_UNDISCOUNT_TEXT;      // "不打折金额不能大于消费金额"
    static const QString AUTH_UNDISCOUNT_SIGN_TEXT; // a negative undiscounted amount

    // The money of a trade already refunded: its refund records in state 1.
    static double refundedSum(const TradeData& trade);

    // Refunds amount (text as typed) of trade. With check: a bank-card or bank-QR trade, an
    // amount not above 0 and one above the refundable rest (income less refundedSum) are refused
    // with a toast; then the "pay_refund" permission (granted at once or after another staff
    // member's authorisation) leads to the same call without check. Without check: the
    // confirmation "是否确认退款￥…元？", then the request ("退款中"), with cardCheck for a top-up or
    // a card sale. answer hears the request's outcome only: never after a refusal here, a
    // refused permission or a cancelled confirmation. A trade that is gone by a step ends it.
    // asker is the window the refund is made in (PermissionManage::checkFor): once it is closed,
    // a pending authorisation closes with it and the refund does not go on.
    static void refund(QPointer<TradeData> trade, QString amount, QString remark, RefundAnswer answer,
                       bool check, QWidget* asker = nullptr);
    // Sends a refund of trade as it is now. The request works on its own copy of the trade, so
    // the voucher prints even when the trade shown is deleted meanwhile. A lost or unreadable
    // reply (RefundOutcome::Unknown) tells the cashier REFUND_UNKNOWN_TEXT after answer ran.
    static void sendRefund(QPointer<TradeData> trade, const QString& refundFee, const QString& remark,
                           RefundAnswer answer, bool cardCheck, const QString& loadingText);
    // Completes the open pre-authorisation trade with amount (consumed) and noDiscountAmount
    // (exempt from discounts; empty is 0). The checks run in order, each refusal a toast and
    // false; passed, the confirmation "是否确认预授权完成？" is shown and true returned. Confirmed
    // while the trade lives: confirmed runs (the caller leaves the trade), then the "cashier"
    // permission, then the completion payment (posType 4) goes to the payment controller without
    // its scanned-payment checks.
    static bool authFinish(QPointer<TradeData> trade, QString amount, QString noDiscountAmount,
                           std::function<void()> confirmed = std::function<void()>());

private:
    static bool loggedIn(const char* what);
};
