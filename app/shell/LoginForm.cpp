#include "LoginForm.h"

#include "InitLogic.h"
#include "LoginInput.h"
#include "TrayIcon.h"

#include "model/GlobalConst.h"
#include "model/LoginCodeResult.h"
#include "model/LoginResult.h"
#include "model/ShopInfo.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "service/ProxyDialog.h"
#include "service/ProxyManage.h"
#include "service/SettingHelper.h"
#include "session/CoreTimings.h"
#include "ui/Button.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"
#include "ui/WebHtmlLogic.h"

#include "VirtualKey.h"
#include "ZXingUtil.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kF5 = 116;

constexpr int kQrSize = 150;
constexpr int kMaxPassword = 20;
constexpr int kInputHeight = 30;
constexpr int kIconSize = 24;

const QString kImages = QStringLiteral(":/image/Resources/image/");
const QString kLoneTabStyle = QStringLiteral(" padding-left:60px;");
const QString kPairedTabStyle = QStringLiteral("padding-left:10px;");
const QString kQrLoading = QStringLiteral("二维码加载中");
const QString kQrScanned = QStringLiteral("用户已扫码");
const QString kQrExpired = QStringLiteral("二维码已过期，请刷新二维码");

// One of the window's PNG pictures. Read as PNG outright: a picture read by file name alone makes
// Qt load every image-format plugin to ask whether it reads PNG, which the window would wait for.
QPixmap pngPicture(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QLabel* iconLabel(const QString& image, QWidget* parent) {
    QLabel* label = new QLabel(parent);
    label->setFixedSize(kIconSize, kIconSize);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(pngPicture(kImages + image));
    return label;
}

// One row of the password form: an icon and its field.
void addInputRow(QVBoxLayout* layout, const QString& image, QWidget* field, QWidget* parent) {
    QHBoxLayout* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addWidget(iconLabel(image, parent));
    row->addWidget(field, 1);
    layout->addLayout(row);
}

QLabel* centredLabel(const QString& name, const QString& text, QWidget* parent) {
    QLabel* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

LoginForm::LoginForm(QWidget* parent) : BaseForm(parent) {
    if (objectName().isEmpty() || objectName() == QLatin1String("BaseForm"))
        setObjectName(QStringLiteral("QtPeltoClass"));
    setUpWidgets();
    initTrayIcon();
    lbQrCode->setAlignment(Qt::AlignCenter);

    connect(rbAccount, &QRadioButton::toggled, this, &LoginForm::login_type_checked);
    connect(rbScan, &QRadioButton::toggled, this, &LoginForm::login_type_checked);
    connect(KvUiManage::getInstance(), &KvUiManage::login_get_qrcode, this, &LoginForm::getLoginCode);
    connect(&qrPollTimer, &QTimer::timeout, this, &LoginForm::queryScanResultTick);

    rbScan->hide();
    rbAccount->setStyleSheet(kLoneTabStyle);
    lbVersion->setText(QStringLiteral("当前版本：V%1").arg(QString::fromLatin1(GlobalConst::VERSION_NAME)));
    etLoginPsw->setAttribute(Qt::WA_InputMethodEnabled, false);

    // Every request from here on goes through the saved proxy.
    ProxyManage::applyProxy();
    initForm();
    // The first QR code and the start-up line and task wait for the first paint (afterFirstPaint).
}

void LoginForm::paintEvent(QPaintEvent* event) {
    BaseForm::paintEvent(event);
    if (!firstPaintSeen) {
        firstPaintSeen = true;
        QTimer::singleShot(0, this, &LoginForm::afterFirstPaint);
    }
}

void LoginForm::afterFirstPaint() {
    HttpAction::getInstance()->getLoginCode();
    InitLogic::logStartup();
}

void LoginForm::setUpWidgets() {
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(400, 590);
    QWidget* central = centralWidget();
    QVBoxLayout* page = new QVBoxLayout(central);
    page->setContentsMargins(1, 1, 1, 12);
    page->setSpacing(0);

    QHBoxLayout* bar = new QHBoxLayout();
    bar->addStretch();
    btnClose = new QPushButton(central);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setWhatsThis(QStringLiteral("theme_label"));
    btnClose->setIcon(QIcon(pngPicture(kImages + QStringLiteral("bar_close_gray_icon.png"))));
    btnClose->setFixedSize(36, 30);
    btnClose->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(btnClose);
    page->addLayout(bar);

    imgLogo = new QLabel(central);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(pngPicture(kImages + QStringLiteral("signin_logo.png")));
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setMinimumHeight(70);
    page->addWidget(imgLogo);
    page->addSpacing(16);

    QHBoxLayout* tabs = new QHBoxLayout();
    tabs->setSpacing(20);
    rbAccount = new QRadioButton(QStringLiteral("帐号密码"), central);
    rbAccount->setObjectName(QStringLiteral("rbAccount"));
    rbScan = new QRadioButton(QStringLiteral("扫码登录"), central);
    rbScan->setObjectName(QStringLiteral("rbScan"));
    for (QRadioButton* tab : {rbAccount, rbScan}) {
        tab->setWhatsThis(QStringLiteral("tabRadio"));
        tab->setCheckable(true);
        tab->setChecked(false);
        tab->setFixedSize(140, 34);
        tab->setFocusPolicy(Qt::NoFocus);
    }
    tabs->addStretch();
    tabs->addWidget(rbAccount);
    tabs->addWidget(rbScan);
    tabs->addStretch();
    page->addLayout(tabs);

    // Password login.
    layoutAccount = new QWidget(central);
    layoutAccount->setObjectName(QStringLiteral("layoutAccount"));
    QVBoxLayout* account = new QVBoxLayout(layoutAccount);
    account->setContentsMargins(50, 24, 50, 0);
    account->setSpacing(14);
    etLoginShopId = new LoginInput(layoutAccount);
    etLoginShopId->setObjectName(QStringLiteral("etLoginShopId"));
    etLoginShopId->setHintText(QStringLiteral("请输入门店编号"));
    etLoginAccount = new LoginInput(layoutAccount);
    etLoginAccount->setObjectName(QStringLiteral("etLoginAccount"));
    etLoginAccount->setHintText(QStringLiteral("请输入账号"));
    etLoginPsw = new QLineEdit(layoutAccount);
    etLoginPsw->setObjectName(QStringLiteral("etLoginPsw"));
    etLoginPsw->setPlaceholderText(QStringLiteral("请输入密码"));
    etLoginPsw->setMaxLength(kMaxPassword);
    etLoginPsw->setEchoMode(QLineEdit::Password);
    etLoginPsw->setContextMenuPolicy(Qt::NoContextMenu);
    for (QWidget* field : std::initializer_list<QWidget*>{etLoginShopId, etLoginAccount, etLoginPsw})
        field->setMinimumHeight(kInputHeight);
    addInputRow(account, QStringLiteral("shop_icon.png"), etLoginShopId, layoutAccount);
    addInputRow(account, QStringLiteral("sign_id_icon.png"), etLoginAccount, layoutAccount);
    addInputRow(account, QStringLiteral("sign_possword_icon.png"), etLoginPsw, layoutAccount);
    QHBoxLayout* options = new QHBoxLayout();
    cbRememberPsw = new QCheckBox(QStringLiteral("记住密码"), layoutAccount);
    cbRememberPsw->setObjectName(QStringLiteral("cbRememberPsw"));
    cbAutoLogin = new QCheckBox(QStringLiteral("自动登录"), layoutAccount);
    cbAutoLogin->setObjectName(QStringLiteral("cbAutoLogin"));
    options->addWidget(cbRememberPsw);
    options->addStretch();
    options->addWidget(cbAutoLogin);
    account->addLayout(options);
    btnLogin = new Button(QStringLiteral("登录(Enter)"), layoutAccount);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setMinimumHeight(32);
    btnLogin->setDefault(false);
    account->addSpacing(6);
    account->addWidget(btnLogin);
    account->addStretch();
    page->addWidget(layoutAccount, 1);

    // QR login.
    layoutScan = new QWidget(central);
    layoutScan->setObjectName(QStringLiteral("layoutScan"));
    QVBoxLayout* scan = new QVBoxLayout(layoutScan);
    scan->setContentsMargins(50, 16, 50, 0);
    scan->setSpacing(8);
    lbQrCode = new QLabel(kQrLoading, layoutScan);
    lbQrCode->setObjectName(QStringLiteral("lbQrCode"));
    lbQrCode->setTextFormat(Qt::PlainText);
    lbQrCode->setFont(QFont(QStringLiteral("宋体"), 14));
    lbQrCode->setFixedSize(kQrSize + 20, kQrSize + 20);
    scan->addWidget(lbQrCode, 0, Qt::AlignHCenter);
    btnRefreshQr = new Button(QStringLiteral("刷新二维码(F5)"), QStringLiteral("theme_label"), layoutScan);
    btnRefreshQr->setObjectName(QStringLiteral("btnRefreshQr"));
    scan->addWidget(btnRefreshQr, 0, Qt::AlignHCenter);
    label_4 = centredLabel(QStringLiteral("label_4"), QStringLiteral("请用微信扫一扫"), layoutScan);
    scan->addWidget(label_4);
    scan->addStretch();
    layoutScan->hide();
    page->addWidget(layoutScan, 1);

    QHBoxLayout* agreement = new QHBoxLayout();
    agreement->setSpacing(0);
    label_5 = new QLabel(QStringLiteral("登录即表示您同意"), central);
    label_5->setObjectName(QStringLiteral("label_5"));
    btnAgreement = new Button(QStringLiteral("《商户合作协议》"), QStringLiteral("theme_label"), central);
    btnAgreement->setObjectName(QStringLiteral("btnAgreement"));
    btnAgreement->setFlat(true);
    btnAgreement->setCursor(Qt::PointingHandCursor);
    btnAgreement->setFocusPolicy(Qt::NoFocus);
    agreement->addStretch();
    agreement->addWidget(label_5);
    agreement->addWidget(btnAgreement);
    agreement->addStretch();
    page->addLayout(agreement);
    lbVersion = centredLabel(QStringLiteral("lbVersion"), QString(), central);
    page->addWidget(lbVersion);
    page->addSpacing(4);
    btnProxy = new Button(QStringLiteral("代理服务器设置"), QStringLiteral("common_label"), central);
    btnProxy->setObjectName(QStringLiteral("btnProxy"));
    btnProxy->setFocusPolicy(Qt::NoFocus);
    page->addWidget(btnProxy, 0, Qt::AlignHCenter);

    QMetaObject::connectSlotsByName(this);
}

void LoginForm::initTrayIcon() {
    // Made once per process, with this form, and living as its child.
    trayIcon = new TrayIcon(this);
}

void LoginForm::initView() {
    SettingHelper::load(&settingLogin);
    rbAccount->click();

    etLoginShopId->clear();
    etLoginShopId->addItem(settingLogin.shopName());
    bool skippedOwn = false;
    const QVariantMap shops = settingLogin.shopList(); // ordered by name
    for (auto it = shops.constBegin(); it != shops.constEnd(); ++it) {
        if (!skippedOwn && it.key() == settingLogin.shopName()) {
            skippedOwn = true;
            continue;
        }
        etLoginShopId->addItem(it.key());
    }
    etLoginAccount->clear();
    etLoginAccount->addItems(settingLogin.accounts());
    etLoginPsw->setText(settingLogin.remindPsw() ? settingLogin.password() : QString());
    cbRememberPsw->setChecked(settingLogin.remindPsw());
    cbAutoLogin->setChecked(settingLogin.autoLogin());
    etLoginShopId->setFocus();

    if (autoLoginPending && settingLogin.autoLogin()) {
        autoLoginPending = false;
        btnLogin->limitClick();
    }
}

void LoginForm::on_btnRefreshQr_clicked() {
    qrPollTimer.stop();
    // The old code is no longer on display: its late answers change nothing.
    qrCodeNum.clear();
    lbQrCode->setText(kQrLoading);
    HttpAction::getInstance()->getLoginCode();
}

void LoginForm::on_btnLogin_clicked() {
    const QString shop = etLoginShopId->currentText();
    Attempt attempt;
    attempt.account = etLoginAccount->currentText();
    attempt.password = etLoginPsw->text();
    attempt.rememberPassword = cbRememberPsw->isChecked();
    attempt.autoLogin = cbAutoLogin->isChecked();
    if (shop.isEmpty()) {
        Toast::showTip(QStringLiteral("请输入门店编号"), 0, false);
        return;
    }
    if (attempt.account.isEmpty()) {
        Toast::showTip(QStringLiteral("请输入账号"), 0, false);
        return;
    }
    if (attempt.password.isEmpty()) {
        Toast::showTip(QStringLiteral("请输入密码"), 0, false);
        return;
    }
    const QPointer<LoginForm> self(this);
    HttpAction::getInstance()->login(attempt.account, attempt.password, shopIdFor(shop),
                                     [self, attempt](bool ok) {
                                         if (self)
                                             self->onLoginResult(ok, attempt);
                                     });
}

QString LoginForm::shopIdFor(const QString& shopText) const {
    const QVariantMap shops = settingLogin.shopList();
    const auto found = shops.constFind(shopText);
    if (found != shops.constEnd() && !found.value().toString().isEmpty())
        return found.value().toString();
    return shopText;
}

void LoginForm::onLoginResult(bool ok, const Attempt& attempt) {
    if (!ok)
        return;
    settingLogin.setRemindPsw(attempt.rememberPassword);
    settingLogin.setAutoLogin(attempt.autoLogin);
    settingLogin.setAccount(attempt.account);
    // A password that is no longer to be remembered is not kept either.
    settingLogin.setPassword(attempt.rememberPassword ? attempt.password : QString());
    const QPointer<LoginResult> login = CacheManage::getInstance()->loginResult;
    const QPointer<ShopInfo> shop = login ? login->shopInfoObject() : QPointer<ShopInfo>();
    if (shop) {
        settingLogin.setShopId(shop->shopId());
        settingLogin.setShopName(shop->shopName());
    } else {
        qInfo("login: the login reply named no shop; the remembered shop stays");
    }
    settingLogin.rememberAccount(attempt.account);
    if (shop && !shop->shopName().isEmpty()) {
        QVariantMap shops = settingLogin.shopList();
        shops.insert(shop->shopName(), QVariant::fromValue<qlonglong>(shop->shopId()));
        settingLogin.setShopList(shops);
    }
    if (!SettingHelper::save(&settingLogin))
        qCritical("login: the remembered login could not be saved");
}

void LoginForm::on_btnAgreement_clicked() {
    WebHtmlLogic::openAgreement();
}

void LoginForm::login_type_checked() {
    if (rbAccount->isChecked()) {
        layoutScan->hide();
        layoutAccount->show();
        qrPollTimer.stop();
        return;
    }
    layoutAccount->hide();
    layoutScan->show();
    HttpAction::getInstance()->getLoginCode();
}

void LoginForm::getLoginCode(bool ok, LoginCodeResult* code) {
    if (!ok || !code || code->url().isEmpty()) {
        rbAccount->setStyleSheet(kLoneTabStyle);
        rbScan->hide();
        return;
    }
    rbAccount->setStyleSheet(kPairedTabStyle);
    rbScan->show();
    lbQrCode->setPixmap(ZXingUtil::CreateQrCode(code->url(), kQrSize));
    qrCodeNum = code->codeNum();
    qrTicksLeft = code->expireIn();
    qrPollTimer.start(CoreTimings::current().qrPollMs);
}

void LoginForm::queryScanResultTick() {
    if (!isVisible()) {
        qrPollTimer.stop();
        return;
    }
    if (qrTicksLeft <= 0) {
        lbQrCode->setText(kQrExpired);
        qrPollTimer.stop();
        return;
    }
    // The code's life runs on while an earlier poll is still out; no second one is sent.
    --qrTicksLeft;
    if (qrPollOut)
        return;
    qrPollOut = true;
    const QPointer<LoginForm> self(this);
    const QString codeNum = qrCodeNum;
    HttpAction::getInstance()->queryLoginCode(
        codeNum,
        [self, codeNum]() {
            if (self && self->isCurrentQrCode(codeNum))
                self->onQrScanned();
        },
        [self, codeNum]() { return self && self->isCurrentQrCode(codeNum); },
        [self]() {
            if (self)
                self->qrPollOut = false;
        });
}

bool LoginForm::isCurrentQrCode(const QString& codeNum) const {
    return isVisible() && !codeNum.isEmpty() && codeNum == qrCodeNum;
}

void LoginForm::onQrScanned() {
    lbQrCode->setText(kQrScanned);
}

void LoginForm::on_btnClose_clicked() {
    InitLogic::exitApp(false);
}

void LoginForm::on_btnProxy_clicked() {
    ProxyDialog* dialog = new ProxyDialog(nullptr);
    dialog->setModal(false);
    dialog->show();
}

void LoginForm::keyPressEvent(QKeyEvent* event) {
    // Not BaseForm's keys: Esc must ask to exit, not merely hide the only window.
    switch (VirtualKey::fromKeyEvent(event)) {
    case kEnter:
        if (btnLogin->isVisible())
            btnLogin->limitClick();
        break;
    case kEsc:
        btnClose->click();
        break;
    case kF5:
        if (btnRefreshQr->isVisible())
            btnRefreshQr->limitClick();
        break;
    default:
        break;
    }
}

void LoginForm::hideEvent(QHideEvent* event) {
    BaseForm::hideEvent(event);
    qrPollTimer.stop();
    // Hidden before it was ever painted: what waits for the first paint runs now.
    if (!firstPaintSeen) {
        firstPaintSeen = true;
        afterFirstPaint();
    }
}
