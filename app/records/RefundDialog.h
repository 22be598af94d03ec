#pragma once

#include "model/TradeData.h"
#include "service/RefundOutcome.h"
#include "ui/BaseDialog.h"

#include <QPointer>
#include <QString>

class Button;
class QLabel;
class QLineEdit;
class QValidator;

// "操作退款": refunds part or all of a trade. Shows what was refunded already (refund records in
// state 1), offers the rest as "全额(￥…)" (clicked on every show, so the field starts with it),
// takes the amount and a reason and hands them to TradeLogic::refund, which checks, asks the
// refund permission and the cashier's confirmation and sends the request. The request's outcome
// closes the dialog and then reaches callback; a refusal before the request (a toast, a refused
// permission, a cancelled confirmation) and Esc leave callback uncalled. Not modal, deleted on
// close; closing it closes an authorisation it is waiting for, and its refund does not go on.
class RefundDialog : public BaseDialog {
    Q_OBJECT
public:
    RefundDialog(QPointer<TradeData> trade, RefundAnswer callback, QWidget* parent = nullptr);

    // The amounts a refund or completion field takes: up to six digits, a point, up to two
    // decimals; text that can still grow into one is accepted while typing.
    static const QString AMOUNT_PATTERN;
    static QValidator* amountValidator(QObject* parent);

    QPointer<TradeData> trade;
    double refundedSum = 0;
    RefundAnswer callback;

    QLabel* lbRefundAmount = nullptr;
    Button* btnAllAmount = nullptr;
    QLineEdit* etRefundAmount = nullptr;
    QLineEdit* etReason = nullptr;
    Button* btnConfirm = nullptr;
    Button* btnCancel = nullptr;

public slots:
    void on_btnAllAmount_clicked();
    void on_btnConfirm_clicked();
    void on_btnCancel_clicked();

protected:
    void initData() override;
    // Esc closes; Enter confirms (debounced like a click).
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The refundable rest in two decimals.
    QString restText() const;
};
