#include "MainForm.h"

#include "ui_MainForm.h"

#include "InitLogic.h"

#include "service/SocketAction.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

namespace {

const QSize kLogoSize(50, 17);

CoreLinks& links() {
    return InitLogic::getInstance()->links;
}

} // namespace

MainForm::MainForm(QWidget* parent) : BaseForm(parent), ui(new Ui::MainForm) {
    ui->setupUi(this);
    pageLayout = ui->childLayout;
    for (QRadioButton* tab :
         {ui->rbCheckout, ui->rbTrade, ui->rbMember, ui->rbRecharge, ui->rbSettle, ui->rbHandover})
        connect(tab, &QRadioButton::toggled, this, &MainForm::onCheckTab);
    KvUiManage* manage = KvUiManage::getInstance();
    connect(manage, &KvUiManage::main_check, this, &MainForm::tab_check);
    connect(manage, &KvUiManage::refresh_network, this, &MainForm::refreshNetwork);
    initForm();
    ui->imgLogo->setPixmap(QPixmap(QStringLiteral(":/image/Resources/image/signin_logo.png"))
                               .scaled(kLogoSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    ui->rbMember->hide();
    ui->rbRecharge->hide();
    // A main window made after the websocket came up shows its state at once.
    refreshNetwork(SocketAction::getInstance()->isLogin);
}

MainForm::~MainForm() {
    delete ui;
}

void MainForm::initView() {}

QRadioButton* MainForm::tabButton(int index) const {
    switch (index) {
    case TabCheckout:
        return ui->rbCheckout;
    case TabTrade:
        return ui->rbTrade;
    case TabMember:
        return ui->rbMember;
    case TabRecharge:
        return ui->rbRecharge;
    case TabSettle:
        return ui->rbSettle;
    case TabHandover:
        return ui->rbHandover;
    default:
        return nullptr;
    }
}

void MainForm::onCheckTab(bool checked) {
    if (!checked || m_marking)
        return;
    if (ui->rbCheckout->isChecked()) {
        links().showCheckout();
    } else if (ui->rbTrade->isChecked()) {
        const int before = m_pageTab;
        links().showTradeList();
        // Refused (or waiting for another staff member's authorisation, which shows no page):
        // the tab goes back to the page still on show.
        if (m_pageTab != TabTrade && tabButton(before)) {
            m_marking = true;
            tabButton(before)->setChecked(true);
            m_marking = false;
        }
    } else if (ui->rbSettle->isChecked()) {
        links().showSettle();
    } else if (ui->rbHandover->isChecked()) {
        links().showHandover();
    } else {
        Toast::showTip(QStringLiteral("功能暂未开放，敬请期待"), 0, false);
    }
}

void MainForm::on_btnClose_clicked() {
    hide();
}

void MainForm::on_btnSetting_clicked() {
    links().showSettings();
}

void MainForm::tab_check(int index) {
    QRadioButton* tab = tabButton(index);
    if (!tab)
        return;
    if (index != TabMember && index != TabRecharge)
        m_pageTab = index;
    tab->setChecked(true);
}

void MainForm::refreshNetwork(bool ok) {
    ui->lbNetwork->setText(ok ? QStringLiteral("网络良好") : QStringLiteral("网络异常"));
    ui->imgNetwork->setPixmap(QPixmap(ok ? QStringLiteral(":/image/Resources/image/bar_wifi_green_icon.png")
                                         : QStringLiteral(":/image/Resources/image/bar_wifi_red_icon.png")));
}
