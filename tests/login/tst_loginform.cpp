// The login window against the sandbox over TLS, with the whole program assembled by its own
// wiring on the platform fakes and a temporary program folder: the fields and what they send,
// the remembered login in "config.ini", the automatic login, QR login with its poll, and keys.
// What the client sent is read back from the sandbox's request log.
#include "../service/HttpTestSupport.h"
#include "LoggedInFixture.h"
#include "ShownMessages.h"

#include "model/LoginResult.h"
#include "model/UserInfo.h"
#include "model/settings/SettingLogin.h"
#include "model/settings/StoredPassword.h"
#include "service/CacheManage.h"
#include "service/ProxyDialog.h"
#include "service/SettingHelper.h"
#include "session/CoreTimings.h"
#include "shell/InitLogic.h"
#include "shell/LoginForm.h"
#include "shell/LoginInput.h"
#include "shell/TrayIcon.h"
#include "ui/Button.h"
#include "ui/KvUiManage.h"
#include "ui/MessageDialog.h"
#include "ui/UiTimings.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

constexpr int kPollMs = 200;
constexpr int kFastPollMs = 50;
const QString kShopName = QStringLiteral("佩尔托演示店");

QJsonObject bodyOf(const QJsonValue& entry) {
    const QJsonValue body = entry.toObject().value(QStringLiteral("body"));
    return body.isObject() ? body.toObject() : QJsonDocument::fromJson(body.toString().toUtf8()).object();
}

// What a test writes into [SettingLogin] before the window shows.
struct Remembered {
    QString shopName;
    qint64 shopId = 200;
    QVariantMap shops;
    QStringList accounts;
    QString password; // remembered when not empty
    bool autoLogin = false;

    void save() const {
        SettingLogin setting;
        setting.setShopName(shopName);
        setting.setShopId(shopId);
        setting.setShopList(shops);
        setting.setAccounts(accounts);
        if (!accounts.isEmpty())
            setting.setAccount(accounts.first());
        setting.setRemindPsw(!password.isEmpty());
        setting.setPassword(password);
        setting.setAutoLogin(autoLogin);
        QVERIFY(SettingHelper::save(&setting));
    }
};

SettingLogin* savedSetting() {
    static SettingLogin setting;
    setting.setAccounts({});
    setting.setShopList({});
    SettingHelper::load(&setting);
    return &setting;
}

} // namespace

class TestLoginForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UiTimings ui;
        ui.buttonDebounceMs = 100;
        UiTimings::set(ui);
        setPollMs(kPollMs);
        QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));
    }

    void init() {
        m_program.logOut();
        QVERIFY(m_program.sandbox().control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
        setPollMs(kPollMs);
        QFile::remove(m_program.programDir() + QStringLiteral("/config.ini"));
        LoggedInFixture::settle();
        closeToastsAndDialogs();
    }

    void cleanup() {
        m_program.logOut();
        closeToastsAndDialogs();
    }

    void firstStartWithEmptyConfig() {
        LoginForm* form = freshForm();
        LoginInput* shop = input("etLoginShopId");
        LoginInput* account = input("etLoginAccount");
        QCOMPARE(shop->count(), 1);
        QCOMPARE(shop->itemText(0), QString());
        QTRY_VERIFY(shop->hasFocus());
        QVERIFY(shop->isEditable());
        QCOMPARE(account->count(), 0);
        QVERIFY(!account->isEditable());
        QCOMPARE(account->hintText(), QStringLiteral("请输入账号"));
        QCOMPARE(shop->hintText(), QStringLiteral("请输入门店编号"));
        QVERIFY(password()->text().isEmpty());
        QCOMPARE(password()->placeholderText(), QStringLiteral("请输入密码"));
        QVERIFY(!check("cbRememberPsw")->isChecked() && !check("cbAutoLogin")->isChecked());
        QCOMPARE(form->size(), QSize(400, 590));
        TrayIcon* tray = form->findChild<TrayIcon*>(); // the program's tray icon lives on this window
        QVERIFY(tray && tray->trayIcon() && tray->trayIcon()->isVisible());
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("lbVersion"))->text(),
                 QStringLiteral("当前版本：V3.1.2"));
        QTest::qWait(300);
        QVERIFY(m_program.sandbox().requests(QStringLiteral("/api/User/login")).isEmpty());
    }

    // Typed text hides the hint; emptied and left, the box is read-only with the hint again.
    void loginInputHint() {
        freshForm();
        LoginInput* account = input("etLoginAccount");
        const QImage withHint = account->grab().toImage();
        account->setHintText(QString());
        QVERIFY(account->grab().toImage() != withHint);
        account->setHintText(QStringLiteral("请输入账号"));

        account->setFocus();
        QTRY_VERIFY(account->isEditable());
        QTest::keyClicks(account, QStringLiteral("abc"));
        QCOMPARE(account->currentText(), QStringLiteral("abc"));
        const QImage typed = account->grab().toImage();
        account->setHintText(QString());
        QCOMPARE(account->grab().toImage(), typed);
        account->setHintText(QStringLiteral("请输入账号"));
        password()->setFocus();
        QTRY_VERIFY(!account->hasFocus());
        QVERIFY(account->isEditable()); // text stays editable

        account->setFocus();
        QTRY_VERIFY(account->hasFocus());
        account->setEditText(QString());
        password()->setFocus();
        QTRY_VERIFY(!account->isEditable());
        QCOMPARE(account->grab().toImage(), withHint);
    }

    void validationToasts_data() {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no shop") << ""
                                 << "admin"
                                 << "123456"
                                 << "请输入门店编号";
        QTest::newRow("no account") << "200"
                                    << ""
                                    << "123456"
                                    << "请输入账号";
        QTest::newRow("no password") << "200"
                                     << "admin"
                                     << ""
                                     << "请输入密码";
    }
    void validationToasts() {
        QFETCH(QString, shop);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, toast);
        freshForm();
        fill(shop, account, password);
        pressOnFocus(Qt::Key_Return); // Enter from the field that has the focus
        QTRY_COMPARE(toastTexts(), QStringList{toast});
        QTest::qWait(200);
        QVERIFY(m_program.sandbox().requests(QStringLiteral("/api/User/login")).isEmpty());
    }

    // A successful login hides the window and remembers account, shop and, when ticked, the
    // password (encrypted); unticked at a later login, the stored password is erased.
    void passwordLoginRemembers() {
        LoginForm* form = freshForm();
        fill(QStringLiteral("200"), QStringLiteral("admin"), QStringLiteral("123456"));
        check("cbRememberPsw")->setChecked(true);
        QVERIFY(clickLogin());
        QVERIFY(!form->isVisible());
        QVERIFY(toastTexts().contains(QStringLiteral("登录成功")));
        QCOMPARE(CacheManage::getInstance()->loginResult->userInfoObject()->username(),
                 QStringLiteral("admin"));

        SettingLogin* saved = savedSetting();
        QCOMPARE(saved->account(), QStringLiteral("admin"));
        QCOMPARE(saved->accounts(), QStringList{QStringLiteral("admin")});
        QCOMPARE(saved->shopName(), kShopName);
        QCOMPARE(saved->shopId(), Q_INT64_C(200));
        QCOMPARE(saved->shopList(), (QVariantMap{{kShopName, 200}}));
        QVERIFY(saved->remindPsw());
        QVERIFY(!saved->autoLogin());
        QVERIFY(saved->psw() != QLatin1String("123456"));
        QCOMPARE(StoredPassword::decode(saved->psw()), QStringLiteral("123456"));
        QVERIFY(!configText().contains("123456"));

        // Shown again after logout: the remembered login fills the fields.
        m_program.logOut();
        QTRY_VERIFY(form->isVisible());
        QCOMPARE(input("etLoginShopId")->currentText(), kShopName);
        QCOMPARE(input("etLoginShopId")->count(), 1); // the shop list's own entry is not repeated
        QCOMPARE(input("etLoginAccount")->currentText(), QStringLiteral("admin"));
        QCOMPARE(password()->text(), QStringLiteral("123456"));
        QVERIFY(check("cbRememberPsw")->isChecked());

        check("cbRememberPsw")->setChecked(false);
        QVERIFY(clickLogin());
        QVERIFY(!savedSetting()->remindPsw());
        QVERIFY(savedSetting()->psw().isEmpty());
        m_program.logOut();
        QTRY_VERIFY(form->isVisible());
        QVERIFY(password()->text().isEmpty());
    }

    void shopSentAsIdOrAsTyped_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("sent");
        QTest::newRow("remembered name") << kShopName << "200";
        QTest::newRow("number not remembered") << "200"
                                               << "200";
        QTest::newRow("name not remembered") << "佩尔托演示店 "
                                             << "佩尔托演示店 ";
    }
    void shopSentAsIdOrAsTyped() {
        QFETCH(QString, chosen);
        QFETCH(QString, sent);
        Remembered remembered;
        remembered.shopName = QStringLiteral("别的店");
        remembered.shopId = 7;
        remembered.shops = {{QStringLiteral("别的店"), 7}, {kShopName, 200}};
        remembered.save();
        freshForm();
        LoginInput* shop = input("etLoginShopId");
        QCOMPARE(shop->count(), 2);
        QCOMPARE(shop->itemText(1), kShopName);
        fill(chosen, QStringLiteral("admin"), QStringLiteral("wrong"));
        button("btnLogin")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_program.sandbox().requests(QStringLiteral("/api/User/login")).isEmpty(),
                                 10000);
        const QJsonObject body =
            bodyOf(m_program.sandbox().requests(QStringLiteral("/api/User/login")).last());
        QCOMPARE(body.value(QStringLiteral("shopId")).toString(), sent);
        QCOMPARE(body.value(QStringLiteral("username")).toString(), QStringLiteral("admin"));
    }

    // A refused login shows the service's reason and changes neither the file nor the fields.
    void refusedLoginChangesNothing() {
        Remembered remembered;
        remembered.shopName = kShopName;
        remembered.shops = {{kShopName, 200}};
        remembered.accounts = QStringList{QStringLiteral("cashier01")};
        remembered.save();
        const QByteArray before = configText();
        LoginForm* form = freshForm();
        fill(QStringLiteral("200"), QStringLiteral("admin"), QStringLiteral("wrong"));
        check("cbRememberPsw")->setChecked(true);
        button("btnLogin")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!toastTexts().isEmpty(), 10000);
        QCOMPARE(toastTexts(), QStringList{QStringLiteral("登录失败:账号或密码错误")});
        LoggedInFixture::settle();
        QVERIFY(form->isVisible());
        QVERIFY(!CacheManage::getInstance()->loginResult);
        QCOMPARE(configText(), before);
        QCOMPARE(input("etLoginAccount")->currentText(), QStringLiteral("admin"));
        QCOMPARE(password()->text(), QStringLiteral("wrong"));
    }

    void accountHistory_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QStringList eleven;
        for (int i = 1; i <= 11; ++i)
            eleven << QStringLiteral("user%1").arg(i);
        QTest::newRow("twelfth account") << eleven << (QStringList{"admin"} + eleven.mid(0, 10));
        QTest::newRow("known account moves to the front") << QStringList{"cashier01", "admin", "cashier02"}
                                                          << QStringList{"admin", "cashier01", "cashier02"};
    }
    void accountHistory() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        Remembered remembered;
        remembered.accounts = before;
        remembered.save();
        freshForm();
        QCOMPARE(input("etLoginAccount")->count(), before.size());
        fill(QStringLiteral("200"), QStringLiteral("admin"), QStringLiteral("123456"));
        QVERIFY(clickLogin());
        QCOMPARE(savedSetting()->accounts(), after);
    }

    // A login reply without shop information: the remembered shop stays, the rest is remembered.
    void loginWithoutShopInformation() {
        QVERIFY(m_program.sandbox()
                    .control(QStringLiteral("scenario"), {{"login", QJsonObject{{"omit", "shopInfo"}}}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        Remembered remembered;
        remembered.shopName = QStringLiteral("旧店");
        remembered.shopId = 7;
        remembered.shops = {{QStringLiteral("旧店"), 7}};
        remembered.save();
        freshForm();
        fill(QStringLiteral("200"), QStringLiteral("admin"), QStringLiteral("123456"));
        check("cbAutoLogin")->setChecked(true);
        QVERIFY(clickLogin());
        QVERIFY(!CacheManage::getInstance()->loginResult->shopInfoObject());
        SettingLogin* saved = savedSetting();
        QCOMPARE(saved->shopName(), QStringLiteral("旧店"));
        QCOMPARE(saved->shopId(), Q_INT64_C(7));
        QCOMPARE(saved->shopList(), (QVariantMap{{QStringLiteral("旧店"), 7}}));
        QCOMPARE(saved->account(), QStringLiteral("admin"));
        QCOMPARE(saved->accounts(), QStringList{QStringLiteral("admin")});
        QVERIFY(saved->autoLogin());
    }

    // Off at start-up and ticked at a later login: the show after the next logout logs in by
    // itself, once.
    void autoLoginTickedLater() {
        LoginForm* form = freshForm();
        QTest::qWait(200);
        QCOMPARE(loginRequests(), 0);
        fill(QStringLiteral("200"), QStringLiteral("admin"), QStringLiteral("123456"));
        check("cbRememberPsw")->setChecked(true);
        check("cbAutoLogin")->setChecked(true);
        QVERIFY(clickLogin());
        m_program.logOut();
        QTRY_VERIFY_WITH_TIMEOUT(CacheManage::getInstance()->loginResult, 10000);
        QCOMPARE(loginRequests(), 2);
        LoggedInFixture::settle();
        m_program.logOut();
        QTRY_VERIFY(form->isVisible());
        QTest::qWait(300);
        QVERIFY(!CacheManage::getInstance()->loginResult);
        QCOMPARE(loginRequests(), 2);
    }

    // On at start-up: the first show logs in, the show after logout does not.
    void autoLoginAtStartup() {
        Remembered remembered;
        remembered.shopName = kShopName;
        remembered.shops = {{kShopName, 200}};
        remembered.accounts = QStringList{QStringLiteral("admin")};
        remembered.password = QStringLiteral("123456");
        remembered.autoLogin = true;
        remembered.save();
        LoginForm* form = freshForm();
        QTRY_VERIFY_WITH_TIMEOUT(CacheManage::getInstance()->loginResult, 10000);
        QCOMPARE(bodyOf(m_program.sandbox().requests(QStringLiteral("/api/User/login")).last())
                     .value(QStringLiteral("shopId"))
                     .toString(),
                 QStringLiteral("200"));
        LoggedInFixture::settle();
        m_program.logOut();
        QTRY_VERIFY(form->isVisible());
        QTest::qWait(300);
        QVERIFY(!CacheManage::getInstance()->loginResult);
        QCOMPARE(loginRequests(), 1);
    }

    // On, but the password not remembered: "请输入密码", nothing sent, and the turn is spent.
    void autoLoginWithoutPassword() {
        Remembered remembered;
        remembered.shopName = kShopName;
        remembered.accounts = QStringList{QStringLiteral("admin")};
        remembered.autoLogin = true;
        remembered.save();
        LoginForm* form = freshForm();
        QTRY_COMPARE(toastTexts(), QStringList{QStringLiteral("请输入密码")});
        remembered.password = QStringLiteral("123456");
        remembered.save();
        form->hide();
        KvUiManage::getInstance()->showForm<LoginForm>(false);
        QTest::qWait(300);
        QCOMPARE(loginRequests(), 0);
        QCOMPARE(password()->text(), QStringLiteral("123456"));
    }

    // The code asked for at creation offers QR mode and is polled even in password mode.
    void firstCodeOffersQrMode() {
        freshForm();
        QRadioButton* scan = radio("rbScan");
        QTRY_VERIFY_WITH_TIMEOUT(scan->isVisible(), 10000);
        QCOMPARE(radio("rbAccount")->styleSheet(), QStringLiteral("padding-left:10px;"));
        QVERIFY(radio("rbAccount")->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(polls().size() >= 2, 10000);
        QVERIFY(!bodyOf(polls().last()).value(QStringLiteral("codeNum")).toString().isEmpty());
    }

    // Scanned, then confirmed by the phone: the cashier is logged in, the remembered login untouched.
    void qrLogin() {
        Remembered remembered;
        remembered.accounts = QStringList{QStringLiteral("admin")};
        remembered.save();
        const QByteArray before = configText();
        LoginForm* form = freshForm();
        QTRY_VERIFY_WITH_TIMEOUT(radio("rbScan")->isVisible(), 10000);
        const int codesBefore = codeRequests();
        radio("rbScan")->click();
        QVERIFY(form->findChild<QWidget*>(QStringLiteral("layoutScan"))->isVisible());
        QVERIFY(!form->findChild<QWidget*>(QStringLiteral("layoutAccount"))->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(codeRequests(), codesBefore + 2, 10000); // one per toggled radio
        const QString code = polledCode(form);
        QVERIFY(!qrLabel()->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(qrLabel()->pixmap(Qt::ReturnByValue).width(), 150);

        QVERIFY(qrControl("scan", code));
        QTRY_COMPARE_WITH_TIMEOUT(qrLabel()->text(), QStringLiteral("用户已扫码"), 10000);
        QVERIFY(qrControl("confirm", code));
        QTRY_VERIFY_WITH_TIMEOUT(CacheManage::getInstance()->loginResult, 10000);
        QCOMPARE(CacheManage::getInstance()->loginResult->userInfoObject()->username(),
                 QStringLiteral("cashier01"));
        QVERIFY(!form->isVisible());
        LoggedInFixture::settle();
        QCOMPARE(configText(), before);

        // Hidden, the window polls no more.
        const int pollsAfter = polls().size();
        QTest::qWait(3 * kPollMs);
        QCOMPARE(polls().size(), pollsAfter);
    }

    // A code lives expireIn polls; each new code starts over with its own.
    void qrCodeExpires() {
        QVERIFY(m_program.sandbox()
                    .control(QStringLiteral("scenario"), {{"qr", QJsonObject{{"expire_in", 3}}}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        LoginForm* form = freshForm();
        radio("rbScan")->click();
        QVERIFY(codesArrived());
        QTRY_COMPARE_WITH_TIMEOUT(qrLabel()->text(), QStringLiteral("二维码已过期，请刷新二维码"), 10000);
        LoggedInFixture::settle();
        const QString expiredCode = form->shownQrCode();
        const int count = polls().size();
        QTest::qWait(3 * kPollMs);
        QCOMPARE(polls().size(), count);
        QVERIFY(pollsOf(expiredCode) >= 1 && pollsOf(expiredCode) <= 3);

        QTest::keyClick(form, Qt::Key_F5);
        QCOMPARE(qrLabel()->text(), QStringLiteral("二维码加载中"));
        QVERIFY(codesArrived());
        QTRY_COMPARE_WITH_TIMEOUT(qrLabel()->text(), QStringLiteral("二维码已过期，请刷新二维码"), 10000);
        LoggedInFixture::settle();
        const QString freshCode = form->shownQrCode();
        QVERIFY(freshCode != expiredCode);
        QVERIFY(pollsOf(freshCode) >= 1 && pollsOf(freshCode) <= 3);
        QVERIFY(!CacheManage::getInstance()->loginResult);
    }

    // A slow service: the next poll waits for the answer of the one out.
    void onePollOutAtATime() {
        setPollMs(kFastPollMs);
        freshForm();
        radio("rbScan")->click();
        QTRY_VERIFY_WITH_TIMEOUT(polls().size() >= 1, 10000);
        QVERIFY(m_program.sandbox()
                    .control(QStringLiteral("fault"), {{"path", "/api/User/queryLoginCode"},
                                                       {"kind", "delay"},
                                                       {"delay_ms", 2500},
                                                       {"times", 0}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        const int start = polls().size();
        QElapsedTimer watch;
        watch.start();
        while (watch.elapsed() < 3500) {
            int open = 0;
            for (const QJsonValue& poll : polls())
                if (poll.toObject().value(QStringLiteral("status")).isNull())
                    ++open;
            QVERIFY2(open <= 1, qPrintable(QStringLiteral("%1 polls out").arg(open)));
            QTest::qWait(100);
        }
        const QJsonArray slow = polls();
        QVERIFY(slow.size() - start >= 1 && slow.size() - start <= 3);
        for (int i = start + 1; i < slow.size(); ++i)
            QVERIFY(slow.at(i).toObject().value(QStringLiteral("time")).toDouble() -
                        slow.at(i - 1).toObject().value(QStringLiteral("time")).toDouble() >=
                    2.4);
        QVERIFY(m_program.sandbox().control(QStringLiteral("fault"), {{"clear", true}}).value("ok").toBool());
    }

    void keysPerMode_data() {
        QTest::addColumn<bool>("qrMode");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Enter, password") << false << int(Qt::Key_Return) << "toast";
        QTest::newRow("Enter on the keypad, password") << false << int(Qt::Key_Enter) << "toast";
        QTest::newRow("Enter, QR") << true << int(Qt::Key_Return) << "";
        QTest::newRow("F5, QR") << true << int(Qt::Key_F5) << "code";
        QTest::newRow("F5, password") << false << int(Qt::Key_F5) << "";
        QTest::newRow("Esc, password") << false << int(Qt::Key_Escape) << "exit question";
        QTest::newRow("Esc, QR") << true << int(Qt::Key_Escape) << "exit question";
    }
    void keysPerMode() {
        QFETCH(bool, qrMode);
        QFETCH(int, key);
        QFETCH(QString, effect);
        LoginForm* form = freshForm();
        if (qrMode)
            radio("rbScan")->click();
        LoggedInFixture::settle();
        QTest::qWait(150); // past the debounce of anything clicked before
        closeToastsAndDialogs();
        const int codes = codeRequests();
        pressOnFocus(Qt::Key(key));
        QTest::qWait(300);
        LoggedInFixture::settle();
        QCOMPARE(toastTexts(), effect == QLatin1String("toast")
                                   ? QStringList{QStringLiteral("请输入门店编号")}
                                   : QStringList());
        QCOMPARE(codeRequests(), codes + (effect == QLatin1String("code") ? 1 : 0));
        MessageDialog* question = shown::messageDialog(QStringLiteral("是否确认退出程序？"));
        QCOMPARE(question != nullptr, effect == QLatin1String("exit question"));
        if (question)
            question->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        QVERIFY(!InitLogic::isExiting());
        QVERIFY(form->isVisible());
    }

    // The proxy settings open beside the window, not modal; the close button asks to exit.
    void proxyAndCloseButtons() {
        LoginForm* form = freshForm();
        button("btnProxy")->click();
        ProxyDialog* proxy = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<ProxyDialog*>(widget); dialog && dialog->isVisible())
                proxy = dialog;
        QVERIFY(proxy);
        QVERIFY(!proxy->isModal());
        proxy->close();
        form->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        MessageDialog* question = shown::messageDialog(QStringLiteral("是否确认退出程序？"));
        QVERIFY(question);
        question->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        QVERIFY(!InitLogic::isExiting());
    }

private:
    static void setPollMs(int ms) {
        CoreTimings timings = CoreTimings::current();
        timings.qrPollMs = ms;
        CoreTimings::set(timings);
    }

    // A new login window in place of the process's one (its automatic login not yet spent),
    // shown as start-up shows it.
    LoginForm* freshForm() {
        KvUiManage* ui = KvUiManage::getInstance();
        delete ui->forms.take(QStringLiteral("LoginForm"));
        LoginForm* form = qobject_cast<LoginForm*>(ui->showForm<LoginForm>(false));
        m_form = form;
        return form;
    }

    LoginInput* input(const char* name) const { return m_form->findChild<LoginInput*>(QLatin1String(name)); }
    QLineEdit* password() const { return m_form->findChild<QLineEdit*>(QStringLiteral("etLoginPsw")); }
    QCheckBox* check(const char* name) const { return m_form->findChild<QCheckBox*>(QLatin1String(name)); }
    QRadioButton* radio(const char* name) const {
        return m_form->findChild<QRadioButton*>(QLatin1String(name));
    }
    Button* button(const char* name) const { return m_form->findChild<Button*>(QLatin1String(name)); }
    QLabel* qrLabel() const { return m_form->findChild<QLabel*>(QStringLiteral("lbQrCode")); }

    // Types into the fields as a cashier does (an empty text leaves a field empty).
    void fill(const QString& shop, const QString& account, const QString& psw) {
        for (auto* box : {input("etLoginShopId"), input("etLoginAccount")}) {
            box->setFocus();
            QTRY_VERIFY(box->isEditable());
            box->setEditText(box == input("etLoginShopId") ? shop : account);
        }
        password()->setFocus();
        password()->setText(psw);
        input("etLoginShopId")->setFocus();
    }

    void pressOnFocus(Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : m_form.data(), key);
    }

    // Clicks "登录(Enter)" and waits until the cashier is logged in and the lists have arrived.
    bool clickLogin() {
        button("btnLogin")->click();
        const bool loggedIn =
            QTest::qWaitFor([]() { return bool(CacheManage::getInstance()->loginResult); }, 10000);
        LoggedInFixture::settle();
        return loggedIn;
    }

    QByteArray configText() const {
        QFile file(m_program.programDir() + QStringLiteral("/config.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int loginRequests() { return m_program.sandbox().requests(QStringLiteral("/api/User/login")).size(); }
    int codeRequests() {
        return m_program.sandbox().requests(QStringLiteral("/api/User/getLoginCode")).size();
    }
    QJsonArray polls() { return m_program.sandbox().requests(QStringLiteral("/api/User/queryLoginCode")); }
    int pollsOf(const QString& code) {
        int count = 0;
        for (const QJsonValue& poll : polls())
            count += bodyOf(poll).value(QStringLiteral("codeNum")).toString() == code ? 1 : 0;
        return count;
    }

    // Every code asked for has been answered and has reached the window.
    bool codesArrived() {
        return QTest::qWaitFor(
            [this]() {
                LoggedInFixture::settle();
                for (const QJsonValue& request :
                     m_program.sandbox().requests(QStringLiteral("/api/User/getLoginCode")))
                    if (request.toObject().value(QStringLiteral("status")).isNull())
                        return false;
                return true;
            },
            10000);
    }

    // The code on display once every code asked for has arrived, and it is being polled.
    QString polledCode(LoginForm* form) {
        if (!codesArrived())
            return QString();
        const QString code = form->shownQrCode();
        const bool polled = QTest::qWaitFor(
            [this, &code]() {
                const QJsonArray all = polls();
                return !all.isEmpty() &&
                       bodyOf(all.last()).value(QStringLiteral("codeNum")).toString() == code;
            },
            10000);
        return polled ? code : QString();
    }

    bool qrControl(const char* action, const QString& code) {
        return m_program.sandbox()
            .control(QStringLiteral("qr"), {{"action", QLatin1String(action)}, {"codeNum", code}})
            .value(QStringLiteral("ok"))
            .toBool();
    }

    LoggedInFixture m_program;
    QPointer<LoginForm> m_form;
};

QTEST_MAIN(TestLoginForm)
#include "tst_loginform.moc"
