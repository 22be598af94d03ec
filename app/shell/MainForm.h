#pragma once

#include "ui/BaseForm.h"

class QRadioButton;

namespace Ui {
class MainForm;
}

// The main window of a logged-in cashier: a logo and network-state bar, a column of tabs and the
// page area into which the window switcher puts the pages (checkout, trade list, settlement,
// handover). Its tabs follow the page on show (KvUiManage::main_check) and its network state the
// websocket's login (KvUiManage::refresh_network).
//
// Made by the window switcher when the first page is shown; never deleted.
class MainForm : public BaseForm {
    Q_OBJECT
public:
    // Tab indexes, as the pages announce them through KvUiManage::main_check.
    enum Tab {
        TabCheckout = 0,
        TabTrade = 1,
        TabMember = 2,
        TabRecharge = 3,
        TabSettle = 4,
        TabHandover = 5
    };

    explicit MainForm(QWidget* parent = nullptr);
    ~MainForm() override;

public slots:
    // A tab button was toggled: the checked one opens its page.
    void onCheckTab(bool checked);
    void on_btnClose_clicked();
    void on_btnSetting_clicked();
    // Checks the tab of that index (0 to 5; other values are ignored).
    void tab_check(int index);
    void refreshNetwork(bool ok);

protected:
    void initView() override;

private:
    QRadioButton* tabButton(int index) const;

    Ui::MainForm* ui;
    // The tab of the page shown last (as announced by the pages), -1 before the first.
    int m_pageTab = -1;
    // Set while a tab is checked only to show which page is on show; it opens nothing.
    bool m_marking = false;
};
