#pragma once

#include "model/TradeData.h"
#include "ui/BaseAdapter.h"

#include <QPixmap>
#include <QPointer>
#include <QString>

namespace Ui {
class TradeAdapter;
}

// One row of the trade list: the tender icon, the amount received, "[state]", a "详情" button and
// the line "tender | operator | module | time" (a refund record's module name ends in "[退款]").
// "详情" (or Space on the focused row, both debounced) opens the trade detail window: a refund
// record with its own trade, any other record after asking the service for the whole trade.
class TradeAdapter : public BaseAdapter {
    Q_OBJECT
public:
    explicit TradeAdapter(QWidget* parent = nullptr);
    ~TradeAdapter() override;

    void bindData(int position) override;

    // The message line of a trade.
    static QString messageText(const TradeData& trade);

private slots:
    void on_btnDetail_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::TradeAdapter* ui;
    QPointer<TradeData> m_trade;
};
