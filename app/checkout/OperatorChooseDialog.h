#pragma once

#include "ui/BaseDialog.h"

#include <QHash>
#include <QPointer>

class UserInfo;

namespace Ui {
class OperatorChooseDialog;
}

// "选择操作员": the staff member on whose account a payment is booked, chosen from the shop's staff
// fetched at login. Closing it, however that happens, reports chooseStaff once: (true, userId)
// after "确定(Enter)", (false, the id of the user then shown) otherwise; 0 when nobody is shown or
// that user no longer exists. Deletes itself when closed.
class OperatorChooseDialog : public BaseDialog {
    Q_OBJECT
public:
    explicit OperatorChooseDialog(QWidget* parent = nullptr);
    ~OperatorChooseDialog() override;

signals:
    void chooseStaff(bool isSelect, qint64 id);

public slots:
    void on_btnConfirm_clicked();

protected:
    void initData() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::OperatorChooseDialog* ui;
    bool isSelect = false;
    // Combo-box index to the staff user shown there.
    QHash<int, QPointer<UserInfo>> staffByIndex;
    bool m_reported = false;
};
