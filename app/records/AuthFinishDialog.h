#pragma once

#include "model/TradeData.h"
#include "ui/BaseDialog.h"

#include <QPointer>

#include <functional>

class Button;
class QLabel;
class QLineEdit;

// "预授权操作": completes a card pre-authorisation. Shows the authorised amount and takes the
// amount consumed and the part of it exempt from discounts (the refund field's amount rule),
// then hands both to TradeLogic::authFinish. The dialog closes when every check passed and the
// completion's confirmation is shown; a refused check (a toast) leaves it open with the values.
// confirmed runs when the cashier confirms the completion. Not modal, deleted on close.
class AuthFinishDialog : public BaseDialog {
    Q_OBJECT
public:
    AuthFinishDialog(QPointer<TradeData> trade, std::function<void()> confirmed = std::function<void()>(),
                     QWidget* parent = nullptr);

    QPointer<TradeData> trade;

    QLabel* lbAmount = nullptr;
    QLineEdit* etAmount = nullptr;
    QLineEdit* etUnDiscountAmount = nullptr;
    Button* btnFinish = nullptr;
    Button* btnCancel = nullptr;

public slots:
    void on_btnFinish_clicked();
    void on_btnCancel_clicked();

protected:
    void initData() override;
    // Esc closes; Enter completes (debounced like a click).
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_confirmed;
};
