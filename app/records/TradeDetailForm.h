#pragma once

#include "model/TradeData.h"
#include "service/RefundOutcome.h"
#include "ui/BaseForm.h"

#include <QList>
#include <QPointer>
#include <QString>

class Button;
class QFlowLayout;
class QFrame;
class QLabel;
class QScrollArea;
class TitleBar;

// "流水详情" / "退款详情": one trade (type 1) or one refund record of the trade list (any other
// type) in full, with its actions as numbered buttons, each also on its digit key and keypad
// digit (debounced; a hidden button ignores its key): "关闭(0)", reprint (1), print the refunds (2),
// refund (3), complete (4) or revoke (5) an open pre-authorisation, query the payment state (6).
// Esc and the title bar's close button go back to the trade list page.
//
// It shows whatever CacheManage::tradeData holds at each show. Hiding the window lets go of that
// trade: the cache's own trade is deleted, a trade of a list row stays the list's. A refund or a
// revocation in flight works on its own copy, so its voucher still prints. Callbacks and dialogs
// hold the trade through guarded pointers.
class TradeDetailForm : public BaseForm {
    Q_OBJECT
public:
    explicit TradeDetailForm(QWidget* parent = nullptr);

    // Shows the window with the trade CacheManage::tradeData holds now (through the window
    // switcher); a window already on show takes the new trade at once.
    static void showCachedTrade();

    QPointer<TradeData> trade;

    TitleBar* titleBar = nullptr;
    QLabel* lbPayAmount_ = nullptr;
    QLabel* lbPayAmount = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* layoutMsg = nullptr;
    QWidget* layoutOperate = nullptr;
    QFlowLayout* msgLayout = nullptr;
    QFlowLayout* operateLayout = nullptr;
    Button* btnHide = nullptr;
    Button* btnPrintTrade = nullptr;
    Button* btnPrintRefund = nullptr;
    Button* btnRefund = nullptr;
    Button* btnAuthFinish = nullptr;
    Button* btnAuthRevoke = nullptr;
    Button* btnCheckStatus = nullptr;

    // The buttons in the order of their numbers.
    QList<Button*> buttons() const;
    // The rows on show as "title|value" (the tender's icon row counts as its value).
    QStringList rowTexts() const;

public slots:
    // A status reply (the trade as JSON): the shown trade's state is refreshed from it, and rows
    // and buttons rebuilt, only when it is the reply for that trade.
    void check_status(QString json);

    void on_btnHide_clicked();
    void on_btnPrintTrade_clicked();
    void on_btnPrintRefund_clicked();
    void on_btnRefund_clicked();
    void on_btnAuthFinish_clicked();
    void on_btnAuthRevoke_clicked();
    void on_btnCheckStatus_clicked();
    void on_btnClose_clicked();

protected:
    void initView() override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showTradeView(const TradeData& shown);
    void showRefundView(const TradeData& shown);
    void addRow(const QString& title, const QString& value);
    void addAmountRow(const QString& title, double amount, bool minus);
    void updateButtons(double refunded);
    void layoutButtons();
    // Deletes the rows of an earlier view.
    void clearRows();
    // The width the rows and buttons share.
    int contentWidth() const;
    // The revocation's request, after its permission and confirmation.
    void revokeAuth();
    // Back to the trade list page, while the window is still on show.
    void backToList();
    // The answer of a refund or revocation: back to the list unless the service refused it.
    RefundAnswer listOnAnswer(bool evenWhenRefused);

    QList<QPointer<QWidget>> m_rows;
};
