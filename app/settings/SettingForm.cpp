#include "SettingForm.h"

#include "SettingAutoCheckoutForm.h"
#include "SettingCheckoutForm.h"
#include "SettingIdentifyForm.h"
#include "SettingPrintForm.h"
#include "SettingScanForm.h"
#include "SettingShortCutForm.h"
#include "SettingSystemForm.h"

#include "model/GlobalConst.h"
#include "service/CacheManage.h"
#include "ui/KvUiManage.h"
#include "ui/TitleBar.h"
#include "ui/Toast.h"

#include "PixmapUtil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QtDebug>

namespace {

const QString kNotOpenYet = QStringLiteral("功能暂未开放，敬请期待...");

QLabel* centredLabel(const QString& name, QWidget* parent) {
    QLabel* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

SettingForm::SettingForm(QWidget* parent) : BaseForm(parent) {
    setObjectName(QStringLiteral("SettingForm"));
    QWidget* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);

    QGridLayout* grid = new QGridLayout(central);
    grid->setContentsMargins(9, 6, 9, 9);
    TitleBar* title = new TitleBar(central);
    title->setObjectName(QStringLiteral("widget_3"));
    title->setText(QStringLiteral("设置"));
    title->setMinimumHeight(24);
    grid->addWidget(title, 0, 0, 1, 2);

    imgHead = centredLabel(QStringLiteral("imgHead"), central);
    imgHead->setMinimumHeight(110);
    imgHead->setStyleSheet(QStringLiteral("margin-top:20px;"));
    grid->addWidget(imgHead, 1, 0, 1, 2);
    lbAccount = centredLabel(QStringLiteral("lbAccount"), central);
    grid->addWidget(lbAccount, 2, 0, 1, 2);
    lbSubbranch = centredLabel(QStringLiteral("lbSubbranch"), central);
    grid->addWidget(lbSubbranch, 3, 0, 1, 2);

    const QString images = QStringLiteral(":/image/Resources/image/");
    QWidget* row1 = new QWidget(central);
    row1->setObjectName(QStringLiteral("widget"));
    QHBoxLayout* layout1 = new QHBoxLayout(row1);
    QWidget* row2 = new QWidget(central);
    row2->setObjectName(QStringLiteral("widget_2"));
    QHBoxLayout* layout2 = new QHBoxLayout(row2);
    const struct {
        const char* name;
        const char* text;
        const char* icon;
        QHBoxLayout* row;
    } buttons[] = {
        {"btnCheckout", "收银设置", "setting_checkout.png", layout1},
        {"btnScan", "扫码设置", "setting_scan.png", layout1},
        {"btnHandover", "交班设置", "setting_handover.png", layout1},
        {"btnAutoInput", "自动结账", "setting_auto_checkout.png", layout1},
        {"btnIdentify", "识别设置", "setting_identify.png", layout2},
        {"btnPrint", "打印设置", "setting_print.png", layout2},
        {"btnShortcutKey", "快捷键", "setting_shortcutkey.png", layout2},
        {"btnSystem", "系统设置", "setting_system.png", layout2},
    };
    QWidget* previous = nullptr;
    for (const auto& entry : buttons) {
        QToolButton* button = makeToolButton(QString::fromLatin1(entry.name), QString::fromUtf8(entry.text),
                                             images + QString::fromLatin1(entry.icon));
        entry.row->addWidget(button);
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    grid->addWidget(row1, 4, 0, 1, 2);
    grid->addWidget(row2, 5, 0, 1, 2);

    lbVersion = new QLabel(central);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbVersion->setText(QStringLiteral("当前版本：V%1").arg(QString::fromLatin1(GlobalConst::VERSION_NAME)));
    lbVersion->setContentsMargins(0, 0, 10, 0);
    grid->addWidget(lbVersion, 6, 0, 1, 2);

    resize(400, 500);
    initForm();
    QMetaObject::connectSlotsByName(this);
}

QToolButton* SettingForm::makeToolButton(const QString& name, const QString& text, const QString& icon) {
    QToolButton* button = new QToolButton(centralWidget());
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(48, 48));
    button->setMinimumSize(80, 100);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    return button;
}

void SettingForm::initView() {
    const QPointer<LoginResult> login = CacheManage::getInstance()->loginResult;
    const QPointer<ShopInfo> shop = login ? login->shopInfoObject() : QPointer<ShopInfo>();
    const QPointer<UserInfo> user = login ? login->userInfoObject() : QPointer<UserInfo>();

    // The picture of an earlier show (perhaps another shop's) is not kept while the new one loads.
    imgHead->clear();
    const int request = ++m_logoRequest;
    QPointer<SettingForm> self(this);
    PixmapUtil::loadUrl(shop ? shop->logoUrl() : QString(), [self, request](QPixmap picture) {
        if (self && request == self->m_logoRequest)
            self->setLogo(picture);
    });
    lbSubbranch->setText(shop ? shop->shopName() : QString());
    lbAccount->setText(user ? user->realname() : QString());
}

void SettingForm::setLogo(const QPixmap& picture) {
    QPixmap circle;
    if (!picture.isNull()) {
        circle = PixmapUtil::circlePixmap(
            picture.scaled(LOGO_SIDE, LOGO_SIDE, Qt::IgnoreAspectRatio, Qt::FastTransformation),
            LOGO_SIDE / 2);
    }
    if (circle.isNull()) {
        circle = QPixmap(LOGO_SIDE, LOGO_SIDE);
        circle.fill(Qt::transparent);
    }
    imgHead->setPixmap(circle);
}

void SettingForm::on_btnClose_clicked() {
    hide();
}

void SettingForm::on_btnCheckout_clicked() {
    KvUiManage::getInstance()->showForm<SettingCheckoutForm>(false);
}

void SettingForm::on_btnScan_clicked() {
    KvUiManage::getInstance()->showForm<SettingScanForm>(false);
}

void SettingForm::on_btnHandover_clicked() {
    Toast::showTip(kNotOpenYet, 0, false);
}

void SettingForm::on_btnAutoInput_clicked() {
    KvUiManage::getInstance()->showForm<SettingAutoCheckoutForm>(false);
}

void SettingForm::on_btnIdentify_clicked() {
    KvUiManage::getInstance()->showForm<SettingIdentifyForm>(false);
}

void SettingForm::on_btnPrint_clicked() {
    KvUiManage::getInstance()->showForm<SettingPrintForm>(false);
}

void SettingForm::on_btnShortcutKey_clicked() {
    KvUiManage::getInstance()->showForm<SettingShortCutForm>(false);
}

void SettingForm::on_btnSystem_clicked() {
    KvUiManage::getInstance()->showForm<SettingSystemForm>(false);
}
