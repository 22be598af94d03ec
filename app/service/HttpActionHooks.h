#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class BroadcastListResult;
class HttpResult;
class MemberData;
class PayData;
class RefundData;
class SettleDetailData;
class TradeData;
class UpdateData;

// The entry points of other subsystems that the request layer's reply handlers call. Each is a
// seam that the owning subsystem fills at start-up; until then a call is only recorded in
// unwiredCalls (by its name) and logged, and the documented fallback result is returned.
// All are called on the GUI thread.
struct HttpActionHooks {
    HttpActionHooks();

    // Application core: log out (confirmed: without asking) and the post-login initialisation.
    std::function<void(bool confirmed)> logout;
    std::function<void()> initAfterLogin;
    // The terminal's device code; empty until the login window's start-up task has set it.
    std::function<QString()> deviceCode;

    // Payment controller: a payment reply (accepted or refused) and a status-query result.
    std::function<void(HttpResult* result, QPointer<PayData> payData)> onMicropayResult;
    std::function<void(TradeData* trade, bool polling, QString uuid)> onQueryTradeResult;
    // Before a payment is sent again over HTTPS after the websocket failed: closes the open
    // payment dialog when it shows payData, without deleting payData. Falls back to nothing.
    std::function<void(QPointer<PayData> payData)> closePayDialogKeepingData;
    // After the cashier confirmed that payment's retry: shows the payment dialog for payData again,
    // before the payment is posted. Falls back to nothing.
    std::function<void(QPointer<PayData> payData)> reopenPayDialog;

    // Websocket client: sends a payment (1007) or a coupon calculation (1006); true when it is on
    // its way over the socket. fallback runs when the socket fails before the answer. Falls back
    // to false (post over HTTPS).
    std::function<bool(QPointer<PayData> payData, int action, std::function<void()> fallback)>
        socketSendRequest;

    // Trade logic and printing.
    std::function<void(QPointer<TradeData> trade, bool announce, bool isRePrint)> printTrade;
    std::function<void(QPointer<TradeData> trade)> printRefund;
    std::function<void(QPointer<RefundData> refund, QPointer<TradeData> trade, QPointer<MemberData> member,
                       bool isRePrint)>
        printRefundRecord;
    std::function<void(QPointer<SettleDetailData> detail, QString startTime, QString endTime, bool isRePrint)>
        printHandover;
    std::function<void(QPointer<BroadcastListResult> batch)> handleBroadcastList;
    // Shows the trade detail window (it reads the cached trade).
    std::function<void()> showTradeDetail;

    // Update check: the chain's bound (0: none), a record found, and the end of the chain.
    std::function<int()> updateMaxVersionCode;
    std::function<void(QPointer<UpdateData> record)> appendUpdate;
    std::function<void()> showUpdateCheckResult;

    // Names of the seams called while still unfilled, in call order.
    QStringList unwiredCalls;

private:
    void recordUnwired(const char* name);
};
