#pragma once

#include "ui/BaseDialog.h"

class Button;
class QRadioButton;

// "引用设置": which tender's auto-checkout script the settings page copies into the tender it shows.
// Five radio buttons (0 "微信支付", 1 "支付宝", 2 "会员钱包", 3 "银联支付", 4 "现金支付"), the first
// checked; "确定(Enter)" or Enter closes the dialog and then reports the checked one once through
// selectIndex. Esc closes it without a report. Made without parent and deleted when closed.
class QuoteSettingDialog : public BaseDialog {
    Q_OBJECT
public:
    explicit QuoteSettingDialog(QWidget* parent = nullptr);

    // The index of the checked radio button.
    int index = 0;

signals:
    void selectIndex(int index);

public slots:
    void on_btnSave_clicked();
    // A radio button was checked (checked true) or unchecked (nothing happens).
    void toggled(bool checked);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Closes the dialog, then reports the choice (once).
    void confirm();

    QRadioButton* rbWx = nullptr;
    QRadioButton* rbAli = nullptr;
    QRadioButton* rbMember = nullptr;
    QRadioButton* rbUnion = nullptr;
    QRadioButton* rbCash = nullptr;
    Button* btnSave = nullptr;
    bool m_confirmed = false;
};
