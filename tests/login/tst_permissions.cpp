// The permission check and the authorisation by another staff member, with the whole program
// assembled by its own wiring and cashier02 (who holds only "pay_record_view") logged in at the
// sandbox, which verifies the authoriser over TLS.
#include "../service/HttpTestSupport.h"
#include "HeldDebounce.h"
#include "LoggedInFixture.h"

#include "model/PermissionResult.h"
#include "model/UserInfo.h"
#include "model/UserResult.h"
#include "service/CacheManage.h"
#include "session/PermissionDialog.h"
#include "session/PermissionManage.h"
#include "shell/InitLogic.h"
#include "shell/MainForm.h"
#include "ui/BaseForm.h"
#include "ui/KvUiManage.h"
#include "ui/UiTimings.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

// A main window with a page layout, and a page that stands in for the trade list.
class StandInMainForm : public BaseForm {
    Q_OBJECT
public:
    explicit StandInMainForm(QWidget* parent) : BaseForm(parent) {
        resize(600, 400);
        pageLayout = new QVBoxLayout(centralWidget());
        initForm();
    }
};

class StandInTradePage : public BaseForm {
    Q_OBJECT
public:
    explicit StandInTradePage(QWidget* parent) : BaseForm(parent) {
        isChildForm = true;
        initForm();
    }
};

namespace {

const QString kTradeListKey = QStringLiteral("pay_record_view");

// Every answer a check gave, in order.
struct Answers {
    QList<bool> given;
    std::function<void(bool)> callback() {
        return [this](bool granted) { given << granted; };
    }
};

QStringList sorted(QStringList texts) {
    texts.sort();
    return texts;
}

// The toasts on screen, in no particular order (top-level widgets come unordered).
QStringList sortedToasts() {
    return sorted(toastTexts());
}

PermissionDialog* openDialog() {
    PermissionDialog* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<PermissionDialog*>(widget); dialog && dialog->isVisible())
            found = dialog;
    return found;
}

} // namespace

class TestPermissions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UiTimings ui;
        ui.buttonDebounceMs = 300;
        UiTimings::set(ui);
        QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));
        KvUiManage* bus = KvUiManage::getInstance();
        bus->setMainFormProvider(
            [bus]() { return qobject_cast<BaseForm*>(bus->showForm<StandInMainForm>(true)); });
    }

    void init() {
        QVERIFY(m_program.sandbox().control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
        QVERIFY(m_program.logIn(QStringLiteral("cashier02")));
        QVERIFY(CacheManage::getInstance()->permissionResult && CacheManage::getInstance()->userResult);
        QVERIFY(m_program.sandbox().control(QStringLiteral("requests"), {}, "DELETE").value("ok").toBool());
        closeToastsAndDialogs();
        m_answers.given.clear();
    }

    void cleanup() {
        closeToastsAndDialogs();
        m_program.logOut();
    }

    void heldKeyIsGrantedAtOnce() {
        QVERIFY(PermissionManage::check(kTradeListKey, m_answers.callback()));
        QCOMPARE(m_answers.given, QList<bool>{true});
        QVERIFY(!openDialog());
        QVERIFY(PermissionManage::check(kTradeListKey, nullptr)); // no callback: nothing to call
    }

    // Refused at once: a toast (or none) and exactly one false before the return.
    void refusedAtOnce_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("special key, defined operate")
            << "" << PermissionManage::RECHARGE_GIVE_KEY << QStringList();
        QTest::newRow("no definition") << ""
                                       << "no_such_key" << QStringList();
        QTest::newRow("two view definitions")
            << "two views"
            << "shop_setting" << QStringList{"需要店长权限", "请联系商户开通"};
        QTest::newRow("no definitions cached")
            << "no definitions"
            << "pay_refund" << QStringList{"权限校验异常，请重新登录并重试。"};
        QTest::newRow("nobody logged in") << "logged out"
                                          << "pay_refund" << QStringList{"权限校验失败，登录信息有误。"};
        QTest::newRow("login without user") << "no user"
                                            << "pay_refund" << QStringList{"权限校验失败，登录信息有误。"};
    }
    void refusedAtOnce() {
        QFETCH(QString, situation);
        QFETCH(QString, key);
        QFETCH(QStringList, toasts);
        CacheManage* cache = CacheManage::getInstance();
        if (situation == QLatin1String("two views")) {
            auto* definitions = new PermissionResult(cache);
            definitions->setPermissionList(
                {QVariantMap{{"key", "shop_setting"}, {"type", "view"}, {"tips", "需要店长权限"}},
                 QVariantMap{{"key", "pay_refund"}, {"type", "operate"}, {"tips", "-"}},
                 QVariantMap{{"key", "shop_setting"}, {"type", "report"}, {"tips", "请联系商户开通"}}});
            delete cache->permissionResult.data();
            cache->permissionResult = definitions;
        } else if (situation == QLatin1String("no definitions")) {
            delete cache->permissionResult.data();
        } else if (situation == QLatin1String("logged out")) {
            m_program.logOut();
            closeToastsAndDialogs();
        } else if (situation == QLatin1String("no user")) {
            delete cache->loginResult->userInfoObject().data();
        }
        QVERIFY(!PermissionManage::check(key, m_answers.callback()));
        QCOMPARE(m_answers.given, QList<bool>{false});
        QVERIFY(!openDialog());
        QCOMPARE(sortedToasts(), sorted(toasts));
    }

    // An "operate" key the cashier lacks: the dialog, and no answer until it closes. Esc answers
    // false once and sends nothing.
    void dialogClosedWithoutConfirming() {
        QVERIFY(!PermissionManage::check(QStringLiteral("pay_refund"), m_answers.callback()));
        QVERIFY(m_answers.given.isEmpty());
        PermissionDialog* dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("权限校验"));
        QCOMPARE(dialog->size(), QSize(330, 148));
        QComboBox* staff = dialog->findChild<QComboBox*>(QStringLiteral("cbAccount"));
        QCOMPARE(staff->count(), 3);
        QCOMPARE(staff->currentText(), QStringLiteral("王芳"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("etPsw"))->maxLength(), 20);

        const QPointer<PermissionDialog> alive(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(alive.isNull());
        LoggedInFixture::settle();
        QCOMPARE(m_answers.given, QList<bool>{false});
        QVERIFY(m_program.sandbox().requests(QStringLiteral("/api/Staff/verifyUserPermission")).isEmpty());
    }

    // The authoriser's account and password go to the service; the answer comes when it replied.
    // The typed password is never written into the cached staff record.
    void authorisation_data() {
        QTest::addColumn<int>("staff");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("admin holds it") << 0 << "123456" << true << QStringList();
        QTest::newRow("cashier01 does not") << 1 << "123456" << false << QStringList();
        QTest::newRow("wrong password") << 0 << "654321" << false << QStringList{"授权人账号或密码错误"};
    }
    void authorisation() {
        QFETCH(int, staff);
        QFETCH(QString, password);
        QFETCH(bool, granted);
        QFETCH(QStringList, toasts);
        const QList<QPointer<UserInfo>> staffList = CacheManage::getInstance()->userResult->userListObjects();
        QStringList passwordsBefore;
        for (const QPointer<UserInfo>& user : staffList)
            passwordsBefore << user->password();

        PermissionManage::check(QStringLiteral("pay_refund"), m_answers.callback());
        PermissionDialog* dialog = openDialog();
        QVERIFY(dialog);
        dialog->findChild<QComboBox*>(QStringLiteral("cbAccount"))->setCurrentIndex(staff);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("etPsw")), password);
        const QPointer<PermissionDialog> alive(dialog);
        QTest::keyClick(dialog, Qt::Key_Return);
        QTRY_VERIFY(alive.isNull()); // closed at once, before the service answers
        QTRY_COMPARE_WITH_TIMEOUT(m_answers.given.size(), 1, 10000);
        QCOMPARE(m_answers.given.first(), granted);
        QTRY_COMPARE(toastTexts(), toasts);

        const QJsonArray sent =
            m_program.sandbox().requests(QStringLiteral("/api/Staff/verifyUserPermission"));
        QCOMPARE(sent.size(), 1);
        const QJsonValue sentBody = sent.first().toObject().value(QStringLiteral("body"));
        const QJsonObject body = sentBody.isObject()
                                     ? sentBody.toObject()
                                     : QJsonDocument::fromJson(sentBody.toString().toUtf8()).object();
        QCOMPARE(body.value(QStringLiteral("permission")).toString(), QStringLiteral("pay_refund"));
        QCOMPARE(body.value(QStringLiteral("username")).toString(), staffList.at(staff)->username());
        QStringList passwordsAfter;
        for (const QPointer<UserInfo>& user : staffList)
            passwordsAfter << user->password();
        QCOMPARE(passwordsAfter, passwordsBefore);
        LoggedInFixture::settle();
        QCOMPARE(m_answers.given.size(), 1);
    }

    // Enter with no password: "请输入密码" and the dialog stays; Enter again at once is too fast.
    void emptyPasswordKeepsTheDialog() {
        PermissionManage::check(QStringLiteral("pay_refund"), m_answers.callback());
        PermissionDialog* dialog = openDialog();
        QTest::keyClick(dialog, Qt::Key_Return);
        {
            const HeldDebounce held;
            QTest::keyClick(dialog, Qt::Key_Return);
        }
        QTRY_COMPARE(sortedToasts(),
                     sorted({QStringLiteral("请输入密码"), QStringLiteral("操作太快了，请稍息一会。")}));
        QVERIFY(dialog->isVisible());
        QVERIFY(m_answers.given.isEmpty());
        dialog->close(); // the window's close button
        QCOMPARE(m_answers.given, QList<bool>{false});
    }

    // No staff member with a user name: nobody to choose, so confirming answers false unsent.
    void noStaffToChoose() {
        CacheManage* cache = CacheManage::getInstance();
        auto* staff = new UserResult(cache);
        staff->setUserList({QVariantMap{{"username", ""}, {"realname", "无账号"}}});
        delete cache->userResult.data();
        cache->userResult = staff;
        PermissionManage::check(QStringLiteral("pay_refund"), m_answers.callback());
        PermissionDialog* dialog = openDialog();
        QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("cbAccount"))->count(), 0);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("etPsw")), QStringLiteral("123456"));
        QTest::keyClick(dialog, Qt::Key_Return);
        QCOMPARE(m_answers.given, QList<bool>{false});
        LoggedInFixture::settle();
        QVERIFY(m_program.sandbox().requests(QStringLiteral("/api/Staff/verifyUserPermission")).isEmpty());
    }

    // A page behind a key the cashier lacks is not shown by the request that opens the dialog,
    // but once another staff member authorised it; a refusal shows nothing.
    void pageShownAfterAuthorisation() {
        CacheManage::getInstance()->permissionKeys.removeAll(kTradeListKey);
        KvUiManage* bus = KvUiManage::getInstance();
        for (const QString& password : {QStringLiteral("654321"), QStringLiteral("123456")}) {
            closeToastsAndDialogs();
            bus->showChild<StandInTradePage>(kTradeListKey);
            PermissionDialog* dialog = openDialog();
            QVERIFY(dialog);
            QWidget* page = bus->forms.value(QStringLiteral("StandInTradePage"));
            QVERIFY(!page || !page->isVisible());
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("etPsw")), password);
            QTest::keyClick(dialog, Qt::Key_Return);
            const bool grant = password == QLatin1String("123456");
            QTRY_COMPARE_WITH_TIMEOUT(
                m_program.sandbox().requests(QStringLiteral("/api/Staff/verifyUserPermission")).size(),
                grant ? 2 : 1, 10000);
            LoggedInFixture::settle();
            page = bus->forms.value(QStringLiteral("StandInTradePage"));
            QCOMPARE(page && page->isVisible(), grant);
            QTest::qWait(350); // the next Enter is past the debounce
        }
        bus->forms.value(QStringLiteral("StandInMainForm"))->hide();
    }

    // A page shown after another staff member's authorisation announces its tab, and the real
    // main window opens that tab's page once more: that must not ask for the permission again,
    // whether the page was asked for by the menu (or a hot key, which call the same opener) or by
    // its tab.
    void authorisedPageIsNotAskedAgain_data() {
        QTest::addColumn<bool>("byTab");
        QTest::newRow("menu or hot key") << false;
        QTest::newRow("tab") << true;
    }
    void authorisedPageIsNotAskedAgain() {
        QFETCH(bool, byTab);
        KvUiManage* bus = KvUiManage::getInstance();
        bus->setMainFormProvider([bus]() { return qobject_cast<BaseForm*>(bus->showForm<MainForm>(true)); });
        CoreLinks& links = InitLogic::getInstance()->links;
        CacheManage::getInstance()->permissionKeys.removeAll(kTradeListKey);
        links.showCheckout();
        auto* mainForm = qobject_cast<MainForm*>(bus->forms.value(QStringLiteral("MainForm")));
        QVERIFY(mainForm && mainForm->isVisible());
        QRadioButton* tradeTab = mainForm->findChild<QRadioButton*>(QStringLiteral("rbTrade"));
        QVERIFY(!tradeTab->isChecked());

        if (byTab)
            QTest::mouseClick(tradeTab, Qt::LeftButton);
        else
            links.showTradeList();
        PermissionDialog* dialog = openDialog();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("etPsw")), QStringLiteral("123456"));
        QTest::keyClick(dialog, Qt::Key_Return);
        const auto tradePageShown = [bus]() {
            QWidget* page = bus->forms.value(QStringLiteral("TradeChildForm"));
            return page && page->isVisible();
        };
        QTRY_VERIFY_WITH_TIMEOUT(tradePageShown(), 10000);
        LoggedInFixture::settle();
        QVERIFY(!openDialog());
        QVERIFY(tradeTab->isChecked());
        QCOMPARE(m_program.sandbox().requests(QStringLiteral("/api/Staff/verifyUserPermission")).size(), 1);

        mainForm->hide();
        bus->setMainFormProvider(
            [bus]() { return qobject_cast<BaseForm*>(bus->showForm<StandInMainForm>(true)); });
    }

private:
    LoggedInFixture m_program;
    // A member, so that a dialog left open by a failed case answers into something alive.
    Answers m_answers;
};

QTEST_MAIN(TestPermissions)
#include "tst_permissions.moc"
