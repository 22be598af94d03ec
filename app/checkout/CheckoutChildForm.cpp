#include "CheckoutChildForm.h"

#include "MainLogic.h"
#include "RemarkDialog.h"

#include "model/GlobalConst.h"
#include "model/InputPatterns.h"
#include "model/PayData.h"
#include "service/CacheManage.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/KvUiManage.h"
#include "ui/LeftTextEdit.h"
#include "ui/Toast.h"

#include "VirtualKey.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kEnter = 13;
// The checkout tab of the main window.
constexpr int kCheckoutTab = 0;
const QString kNotOpen = QStringLiteral("功能暂未开放，敬请期待");

LeftTextEdit* makeField(QWidget* parent, const char* name, const QString& caption, int minimumHeight,
                        int pointSize) {
    auto* field = new LeftTextEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setLeftText(caption);
    field->setMinimumHeight(minimumHeight);
    QFont font(QStringLiteral("宋体"));
    if (pointSize > 0)
        font.setPointSize(pointSize);
    field->setFont(font);
    // Room for the caption painted at the left end.
    field->setStyleSheet(QStringLiteral("padding-left:100px;padding-right:5px;"));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setLayoutDirection(Qt::LeftToRight);
    field->setPlaceholderText(QString());
    return field;
}

Button* makeExtraButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new Button(text, QStringLiteral("theme_label"), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

CheckoutChildForm::CheckoutChildForm(QWidget* parent) : BaseForm(parent) {
    setObjectName(QStringLiteral("CheckoutChildForm"));
    buildForm();
    isChildForm = true;
    initForm();

    etAmount->setValidator(InputPatterns::validator(InputPatterns::AMOUNT, etAmount));
    etUnDiscountAmount->setValidator(InputPatterns::validator(InputPatterns::AMOUNT, etUnDiscountAmount));
    etPayCode->setValidator(InputPatterns::validator(InputPatterns::PAYMENT_CODE, etPayCode));

    connect(kb, &Keyboard::Checkout, this, &CheckoutChildForm::checkout);
    connect(kb, &Keyboard::Function, this, &CheckoutChildForm::depositOrRemark);
    for (LeftTextEdit* field : {etAmount, etUnDiscountAmount, etPayCode})
        connect(field, &LeftTextEdit::focus, this, &CheckoutChildForm::etFocus);
    KvUiManage* bus = KvUiManage::getInstance();
    connect(bus, &KvUiManage::checkout_get_scan_code, this, &CheckoutChildForm::requestCode);
    connect(bus, &KvUiManage::set_Amount, this, &CheckoutChildForm::setAmount);
    connect(bus, &KvUiManage::clear_input_text, this, &CheckoutChildForm::clearText);
    connect(etAmount, &QLineEdit::textChanged, this,
            [](const QString& text) { MainLogic::getInstance()->setAmount(text); });

    lbVersion->setText(QStringLiteral("当前版本：V%1").arg(QString::fromLatin1(GlobalConst::VERSION_NAME)));
    // A page made after an amount was captured shows it at once.
    setAmount(MainLogic::getInstance()->amount);
    layoutOperate->hide();
}

void CheckoutChildForm::buildForm() {
    resize(344, 405);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QWidget* central = centralWidget();
    auto* column = new QVBoxLayout(central);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(6);
    column->setContentsMargins(0, 0, 0, 0);

    etAmount = makeField(central, "etAmount", QStringLiteral("收款金额"), 65, 16);
    etUnDiscountAmount = makeField(central, "etUnDiscountAmount", QStringLiteral("不打折金额"), 32, 0);
    etPayCode = makeField(central, "etPayCode", QStringLiteral("收款码"), 32, 0);
    column->addWidget(etAmount);
    column->addWidget(etUnDiscountAmount);
    column->addWidget(etPayCode);

    layoutOperate = new QWidget(central);
    layoutOperate->setObjectName(QStringLiteral("layoutOperate"));
    auto* operate = new QHBoxLayout(layoutOperate);
    operate->setObjectName(QStringLiteral("horizontalLayout"));
    operate->setSpacing(6);
    operate->setContentsMargins(0, 9, 0, 9);
    btnSearchMember = makeExtraButton(layoutOperate, "btnSearchMember", QStringLiteral("查找会员"));
    btnPoint = makeExtraButton(layoutOperate, "btnPoint", QStringLiteral("快速积分"));
    btnWaitDeal = makeExtraButton(layoutOperate, "btnWaitDeal", QStringLiteral("待处理押金"));
    operate->addWidget(btnSearchMember);
    operate->addWidget(btnPoint);
    operate->addWidget(btnWaitDeal);
    operate->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addWidget(layoutOperate);

    kb = new Keyboard(central);
    kb->setObjectName(QStringLiteral("kb"));
    kb->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    column->addWidget(kb, 1);

    auto* footer = new QWidget(central);
    footer->setObjectName(QStringLiteral("widget_3"));
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    footerRow->setSpacing(20);
    const QMargins defaults = footerRow->contentsMargins();
    footerRow->setContentsMargins(defaults.left(), 0, defaults.right(), 3);
    lbSubbranch = new QLabel(footer);
    lbSubbranch->setObjectName(QStringLiteral("lbSubbranch"));
    // Shop and staff names come from the service.
    lbSubbranch->setTextFormat(Qt::PlainText);
    lbSubbranch->setFrameShape(QFrame::NoFrame);
    lbSubbranch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    lbVersion = new QLabel(footer);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    footerRow->addWidget(lbSubbranch);
    footerRow->addWidget(lbVersion);
    column->addWidget(footer);

    QMetaObject::connectSlotsByName(this);
}

void CheckoutChildForm::showPage() {
    KvUiManage::getInstance()->showChild<CheckoutChildForm>(QString());
}

void CheckoutChildForm::checkout() {
    auto* payData = new PayData();
    payData->setUnDiscountAmount(etUnDiscountAmount->text());
    payData->setAmount(etAmount->text());
    payData->setPayAmount(etAmount->text());
    payData->setAuthCode(etPayCode->text());
    // The controller owns the request from here.
    MainLogic::getInstance()->startPay(QPointer<PayData>(payData), true, false);
}

void CheckoutChildForm::depositOrRemark(int /*type*/) {
    (new RemarkDialog())->show();
}

void CheckoutChildForm::etFocus() {
    if (auto* field = qobject_cast<QLineEdit*>(sender()))
        kb->setTarget(field);
}

void CheckoutChildForm::requestCode(int /*type*/, QString code) {
    etPayCode->setText(code);
    const QPointer<SettingCheckout> setting = CacheManage::getInstance()->settingCheckout;
    const bool autoCheckout = setting ? setting->isAutoCheckout() : SettingCheckout().isAutoCheckout();
    if (autoCheckout)
        checkout();
}

void CheckoutChildForm::setAmount(QString text) {
    if (etAmount->text() != text)
        etAmount->setText(text);
}

void CheckoutChildForm::clearText() {
    etAmount->setText(QString());
    etPayCode->setText(QString());
    etUnDiscountAmount->setText(QString());
}

void CheckoutChildForm::on_btnSearchMember_clicked() {
    Toast::showTip(kNotOpen, 0, false);
}

void CheckoutChildForm::on_btnPoint_clicked() {
    Toast::showTip(kNotOpen, 0, false);
}

void CheckoutChildForm::on_btnWaitDeal_clicked() {
    Toast::showTip(kNotOpen, 0, false);
}

void CheckoutChildForm::initView() {
    emit KvUiManage::getInstance()->main_check(kCheckoutTab);
    QString shop;
    QString staff;
    if (const QPointer<LoginResult> login = CacheManage::getInstance()->loginResult) {
        if (const QPointer<ShopInfo> info = login->shopInfoObject())
            shop = info->shopName();
        if (const QPointer<UserInfo> user = login->userInfoObject())
            staff = user->realname();
    }
    lbSubbranch->setText(QStringLiteral("%1(%2)").arg(shop, staff));
    const QPointer<SettingIdentify> identify = CacheManage::getInstance()->settingIdentify;
    etAmount->setEnabled(!(identify && identify->isDisableChangeAmount()));
    if (etAmount->isEnabled())
        etAmount->setFocus(Qt::OtherFocusReason);
    else
        etPayCode->setFocus(Qt::OtherFocusReason);
}

void CheckoutChildForm::hideEvent(QHideEvent* event) {
    BaseForm::hideEvent(event);
    etPayCode->clear();
    // Only hiding the whole main window may drop the amount; another tab keeps it.
    const QPointer<QWidget> current = KvUiManage::getInstance()->currentForm;
    const QPointer<SettingCheckout> setting = CacheManage::getInstance()->settingCheckout;
    if ((!current || !current->isVisible()) && setting && setting->isClearAmount())
        etAmount->clear();
}

void CheckoutChildForm::keyPressEvent(QKeyEvent* event) {
    BaseForm::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        kb->checkoutButton()->limitClick();
}
