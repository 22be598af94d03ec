#pragma once

#include "PayPolling.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class HttpResult;
class OperatorChooseDialog;
class PayData;
class PayResult;
class PayResultDialog;
class ScanCodeDialog;
class TradeData;

// The payment controller: turns a captured amount and a customer's payment code into a payment,
// and routes every answer of the payment service to the payment's dialog. It listens to the
// scanner's codes (KvUiManage::request_code) and the captured amounts (request_Amount), validates
// a payment, asks the "cashier" permission, lets the cashier choose the operator, confirms an
// amount that differs from the captured one, opens the payment dialog and sends the payment; it
// polls pending payments and has paid trades printed and announced once.
//
// One payment at a time: while a payment's permission, operator or amount question, its socket
// retry question or its member checkout is open, or its dialog awaits its outcome, another start
// is refused with "当前正在支付中，请完成当前支付后再进行支付...." and its PayData deleted. A dialog
// that shows a final state (success, failure, the end of the countdown) is taken over by the
// next payment; a success on screen first closes, as its own close would, starting its auto
// checkout. A payment is sent only when no auto checkout is under way (it waits for the replay
// to end, and counts as under way meanwhile), so that each tender reaches its own sale in the
// POS. A scanned code is refused while the dialog is on screen at all. A start while only the
// waiting prompt is open replaces the prompt's payment.
//
// A PayData has one owner at a time: the controller while it decides (it deletes a refused one),
// then the waiting prompt, the payment dialog or member checkout. Answers act on a payment only
// while it is alive and current (its uuid is CacheManage::payUuid).
//
// A singleton on the GUI thread, made on first use and living until the process ends.
class MainLogic : public QObject {
    Q_OBJECT
public:
    static MainLogic* getInstance();
    ~MainLogic() override;

    // The text of every refused second payment.
    static const QString BUSY_TEXT;

    // The last amount passed to setAmount (the checkout page reads it when it is made).
    QString amount;
    // Whether the window in the foreground at the last accepted scan belonged to another
    // program (an unknown window counts as not foreign); read by auto checkout.
    bool scanFromOtherApp = false;
    // The dialogs of the payment under way; guarded, each clears itself when it is destroyed.
    QPointer<ScanCodeDialog> scanCodeDialog;
    QPointer<PayResultDialog> payResultDialog;
    // The coupon selection dialog of member checkout; set and cleared by that dialog only.
    QPointer<QDialog> couponCardDialog;
    QPointer<OperatorChooseDialog> operatorDialog;
    // The polls of pending payments (PayPolling::timers, keyed by the payment's uuid).
    PayPolling polls;
    // The last captured amount after clamping; the amount confirmation compares against it.
    QString capturedAmount;

    // The amount of the checkout: kept, sent to the checkout page and the floating window.
    void setAmount(const QString& text);
    // A scanned payment code: hands it to the checkout page unless a payment is under way.
    void onScanCode(const QString& code);
    // Starts a payment. validate: check the amounts and the code, then ask the "cashier"
    // permission; fromMember: the payment comes from member checkout.
    void startPay(QPointer<PayData> payData, bool validate, bool fromMember);
    // The checks of a payment, in order; false (toast shown, PayData deleted or handed to the
    // waiting prompt) when one fails.
    bool validatePay(QPointer<PayData> payData);
    // Completes the request, confirms a changed amount, opens the payment dialog and sends.
    void confirmAndPay(QPointer<PayData> payData, bool fromMember);

    // A payment answer of the service (HTTPS or websocket); the result lives for the call only.
    void onMicropayResult(HttpResult* result, QPointer<PayData> payData);
    // The service found a member for the payment: member checkout takes it over.
    void onMemberFound(const QString& data, QPointer<PayData> payData);
    // An answer's outcome for the payment dialog.
    void onPayResult(QPointer<PayData> payData, PayResult* result, const QString& state);
    // A status query's answer (polls, the final query and the dialog's own query).
    void onQueryTradeResult(TradeData* trade, bool polling, const QString& uuid);

    // The websocket failed before the payment was answered: its dialog closes (keeping the
    // PayData) while the cashier is asked whether to pay again.
    void closePayDialogKeepingData(QPointer<PayData> payData);
    // The cashier confirmed that retry: the dialog shows the payment again before it is posted.
    void reopenPayDialog(QPointer<PayData> payData);
    // Fetches a paid trade's detail for its voucher and announcement, once per trade.
    void fetchPaidTrade(qint64 tradeId);
    // A payment is under way (see the class comment).
    bool isPaying() const;
    // Logout: the waiting prompt and the operator chooser close, the payments that waited for an
    // answer of the cashier or for an auto checkout are dropped, the printed trades are forgotten; polls of
    // pending payments run on to their end.
    void onLogout();

    // The checkout page inside the main window.
    void showCheckoutPage();
    // The member checkout page (the payment follows through KvUiManage::find_coupon_card).
    void showMemberCheckout();
    QStringList unwiredCalls;

public slots:
    void requestScanCode(int type, QString code);
    void requestAmount(QString text);

private:
    MainLogic();

    // startPay without validation: gas rule, operator, then confirmAndPay.
    void continuePay(QPointer<PayData> payData, bool fromMember);
    void askCashierPermission(QPointer<PayData> payData, bool fromMember);
    // Refuses a payment: the toast, and its PayData goes.
    void refuse(QPointer<PayData> payData, const QString& text);
    bool amountChanged(const PayData& payData) const;
    // The payment goes to the request layer (first attempt) and the payment dialog shows it; after
    // the auto checkout under way, if any.
    void send(QPointer<PayData> payData);
    // The open payment dialog (made when there is none), shown and holding the payment.
    PayResultDialog* openPayDialog(QPointer<PayData> payData);
    // The open payment dialog, null when there is none or it is closing.
    PayResultDialog* liveDialog() const;
    // Deletes a PayData that nobody holds (the dialog holds the one it shows).
    void release(QPointer<PayData> payData);
    bool isCurrent(const PayData* payData) const;
    bool memberCheckoutShown() const;

    // The payments that wait for the cashier's answer to a question.
    QPointer<PayData> m_permissionPayData;
    QPointer<PayData> m_confirmPayData;
    QPointer<PayData> m_fallbackPayData;
    // The payment that waits for the auto checkout under way to end before it is sent.
    QPointer<PayData> m_replayPayData;
    // Trades whose voucher and announcement were asked for during this login.
    QSet<qint64> m_announcedTrades;
};
