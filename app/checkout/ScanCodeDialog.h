#pragma once

#include "ui/BaseDialog.h"

#include <QPointer>
#include <QString>

class PayData;

namespace Ui {
class ScanCodeDialog;
}

// "等待支付": a payment that has an amount but no payment code waits here for the customer's code.
// It holds the payment's PayData: closing it (Esc, "关闭（Esc）", or the payment controller when a
// code is scanned) deletes the PayData; the cash button, offered where the shop allows cash, hands
// it back to the payment controller as a cash payment. Deletes itself when closed.
class ScanCodeDialog : public BaseDialog {
    Q_OBJECT
public:
    explicit ScanCodeDialog(QWidget* parent = nullptr);
    ~ScanCodeDialog() override;

    // Takes the payment, offers cash when allowed, shows the amount (two decimals) and the dialog.
    void showPay(QPointer<PayData> payData, const QString& amount);

    // Whether cash is offered for a payment: not a pre-authorisation, not a member recharge, cash
    // on in the checkout settings and allowed for the shop's agent.
    static bool cashOffered(const PayData& payData);

    // The cash button and its hint were shown by showPay.
    bool cashShown = false;
    // Closing deletes the held PayData; the cash button clears it.
    bool deletePayDataOnClose = true;
    QPointer<PayData> payData;

private slots:
    void on_btnCashPay_clicked();
    void on_btnClose_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::ScanCodeDialog* ui;
};
