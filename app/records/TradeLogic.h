#pragma once

#include "model/BroadcastListResult.h"
#include "model/MemberData.h"
#include "model/RefundData.h"
#include "model/TradeData.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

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
    static QList<long> handleBroadcastList(QPointer<BroadcastListResult> list);

private:
    static bool loggedIn(const char* what);
};
