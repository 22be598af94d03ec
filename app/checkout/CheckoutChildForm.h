#pragma once

#include "ui/BaseForm.h"

#include <QString>

class Keyboard;
class LeftTextEdit;
class QHideEvent;
class QKeyEvent;
class QLabel;
class QWidget;
class Button;

// "收银", the collect-payment page of the main window: the amount due, the part of it that takes
// no discount, the customer's payment code and the on-screen keypad. "收款" (or Enter) turns the
// three fields, as typed, into a PayData and hands it to the payment controller, which checks and
// sends it; a scanned code pays at once when automatic collection is on.
//
// The amount shown here, the controller's amount and the floating window's are the same: every
// change of the amount field goes to MainLogic::setAmount, which sends it back through
// KvUiManage::set_Amount; an equal text ends that loop.
//
// Made once by the window switcher inside the main window and never deleted.
class CheckoutChildForm : public BaseForm {
    Q_OBJECT
public:
    explicit CheckoutChildForm(QWidget* parent = nullptr);

    // Shows the page in the main window (no permission needed).
    static void showPage();

    LeftTextEdit* etAmount = nullptr;
    LeftTextEdit* etUnDiscountAmount = nullptr;
    LeftTextEdit* etPayCode = nullptr;
    QWidget* layoutOperate = nullptr;
    Button* btnSearchMember = nullptr;
    Button* btnPoint = nullptr;
    Button* btnWaitDeal = nullptr;
    Keyboard* kb = nullptr;
    QLabel* lbSubbranch = nullptr;
    QLabel* lbVersion = nullptr;

public slots:
    // Builds the payment request from the fields and starts it.
    void checkout();
    // The keypad's function button ("备注"): a new remark dialog.
    void depositOrRemark(int type);
    // The field that took the focus becomes the keypad's target.
    void etFocus();
    // A scanned payment code (from the payment controller); pays at once with isAutoCheckout.
    void requestCode(int type, QString code);
    // The controller's amount: shown when it differs from the field's text.
    void setAmount(QString text);
    // Empties the amount, the payment code and the undiscounted amount.
    void clearText();
    void on_btnSearchMember_clicked();
    void on_btnPoint_clicked();
    void on_btnWaitDeal_clicked();

protected:
    void initView() override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildForm();
};
