#pragma once

#include "ui/BaseDialog.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

class PayData;
class PayResult;
class QLabel;
class QTimer;
class TradeData;

namespace Ui {
class PayResultDialog;
}

// "支付结果": the window of one payment from the moment it is sent until the cashier, or a timer,
// closes it. While the service has not answered it counts down 60 seconds and cannot be closed in
// its first 10; then it shows the outcome: success (tender, amounts, discounts; it closes itself
// after the checkout setting's seconds and then starts auto checkout), a member wallet that is
// short (pay the same code by WeChat), a pending, deposit-accepted or failed payment (query the
// trade), an unknown result after a network failure, or a time-out. It keeps itself in front.
//
// It holds its payment's PayData from the send on and deletes it when it closes, unless
// ownsPayData was cleared by whoever took the payment over. One dialog at a time, made and held by
// the payment controller (MainLogic::payResultDialog), to which it reports by signal; it deletes
// itself when closed. GUI thread only.
class PayResultDialog : public BaseDialog {
    Q_OBJECT
public:
    explicit PayResultDialog(QWidget* parent = nullptr);
    ~PayResultDialog() override;

    // First line of the waiting message; the payment controller writes it while it polls. A new
    // text shows with the next countdown tick.
    QString statusText;
    // On close, delete the live PayData of the payment.
    bool ownsPayData = true;

    // The payment being sent: held (and owned, see ownsPayData) from now on.
    void holdPayData(QPointer<PayData> payData);
    // The payment and trade the dialog shows (null / 0 while unknown).
    QPointer<PayData> shownPayData() const { return payData; }
    qint64 shownTradeId() const { return tradeId; }
    // Whether the dialog has been closed (it is deleted soon after).
    bool isClosed() const { return m_closed; }
    // Whether the payment shown has reached an end on screen: success, failure (a network error
    // included) or the end of the countdown. False while the answer is awaited, and for a pending,
    // deposit-accepted or wallet-short payment.
    bool showsFinalState() const { return m_final; }
    // Whether a success is shown (its close starts auto checkout).
    bool showsSuccess() const { return paySuccess; }
    // The dialog, still open after a failure, takes the next payment: back to the waiting state.
    void restartWaiting();

    // A payment the service left pending: keeps the trade for the status query; nothing shown.
    void setPayInfo(QPointer<PayData> payData, PayResult* result);
    // The outcome of a payment reply; state is "SUCCESS", "PS_MEMBER_CHANGE_WX_PAY" or the reply's
    // payStatus. The result is read during the call only.
    void showResult(QPointer<PayData> payData, PayResult* result, const QString& state);
    // The outcome of a trade query (the trade is read during the call only).
    void showResult(QPointer<TradeData> trade, bool polling, const QString& uuid);
    // Allows and performs the close; after a shown success starts auto checkout. Once.
    void closeDialog();
    void closeForLogout() override;

    // On the code tables: whether a code is a payment code, its tender ("" for none), and the
    // icon of a tender (cash's for every other code).
    static bool isPaymentCode(const QString& code);
    static QString payTypeByCode(const QString& code);
    static QPixmap payTypePixmap(const QString& payType);

    // The amounts behind the discount rows.
    struct Discounts {
        double memberCoupon = 0;
        double cardCoupon = 0;
        double activityCoupon = 0;
        double pointDeduction = 0;
        double couponFee = 0;
        double settlementTotalFee = 0;
        double timeDiscount = 0;
    };

    // Icons of the states.
    static const QString WAITING_ICON;
    static const QString SUCCESS_ICON;
    static const QString FAILURE_ICON;
    static const QString DEPOSIT_ICON;

signals:
    // The cashier accepted the WeChat offer: the receiver takes the payment over (its tender is
    // set from its code) and pays it again.
    void payAgainAsked(QPointer<PayData> payData);
    // A trade query showed the payment paid: its voucher and announcement are due.
    void paidTradeShown(qint64 tradeId);
    // The dialog closed (it is deleted soon after).
    void closed();

public slots:
    void countDowmElapsed();
    void on_btnOperate_clicked();
    void errorNetwork(QString message);

protected:
    void initData() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void startAutoClose();
    void onAutoCloseTick();
    void bringToFront();
    void showWaitingText();
    void setStatusIcon(const QString& resource);
    void showPaid(const QString& payType, const QString& payTypeText, double paid, double order);
    void showDiscountRows(const Discounts& discounts);
    void clearDetailRows();
    void addDetailRow(const QString& name, const QString& value);
    // The outcome of a state that is neither paid nor the wallet-short offer.
    void showOtherState(const QString& payStatus, const QString& message);
    void showClosableOutcome();

    bool closable = false;
    bool paySuccess = false;
    Ui::PayResultDialog* ui;
    int detailRow = 0;
    int detailColumn = 0;
    QList<QLabel*> detailLabels;
    QPointer<PayData> payData;
    qint64 tradeId = 0;
    QString payType;
    QTimer* countdownTimer;
    QTimer* autoCloseTimer;
    QTimer* foregroundTimer;
    int countdownLeft = 0;
    int closeWaitLeft = 0;
    int autoCloseLeft = 0;
    QString autoCheckoutPayType;
    QString autoCheckoutOrderAmount;
    QString autoCheckoutPaidAmount;
    bool m_closed = false;
    bool m_final = false;
};
