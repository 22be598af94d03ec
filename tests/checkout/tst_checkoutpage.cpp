// The checkout page in the assembled program, a cashier logged in at the sandbox: scanned codes
// with and without automatic collection, the amount shared with the payment controller, the
// input patterns, what showing, switching tabs and hiding do to the fields, Enter, and the remark
// dialog of the keypad.
#include "CheckoutTestSupport.h"
#include "PaymentRoadSupport.h"

#include "checkout/CheckoutChildForm.h"
#include "checkout/MainLogic.h"
#include "checkout/PayResultDialog.h"
#include "checkout/RemarkDialog.h"
#include "service/CacheManage.h"
#include "session/WindowSuspend.h"
#include "shell/InitLogic.h"
#include "ui/Button.h"
#include "ui/DialogManage.h"
#include "ui/Keyboard.h"
#include "ui/KvUiManage.h"
#include "ui/LeftTextEdit.h"
#include "ui/UiTimings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using checkout_test::key;
using checkout_test::shownWindow;

namespace {

CheckoutChildForm* page() {
    return qobject_cast<CheckoutChildForm*>(
        KvUiManage::getInstance()->forms.value(QStringLiteral("CheckoutChildForm")));
}

QWidget* mainWindow() {
    return KvUiManage::getInstance()->forms.value(QStringLiteral("MainForm"));
}

} // namespace

class TestCheckoutPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UiTimings ui;
        ui.buttonDebounceMs = 300;
        UiTimings::set(ui);
        QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));
        QVERIFY(payment_road::enableScanning());
    }

    void init() {
        QVERIFY(m_program.sandbox().control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
        QVERIFY(m_program.logIn());
        CacheManage* cache = CacheManage::getInstance();
        cache->settingCheckout->setIsUseSocket(false);
        cache->settingCheckout->setIsChooseOperator(false);
        cache->settingCheckout->setIsAutoCheckout(true);
        cache->settingCheckout->setIsClearAmount(false);
        // A paid result stays on screen while the test looks at it (by default it closes itself
        // 3 s after the answer); the logout after each test closes it.
        cache->settingCheckout->setCheckoutFormTime(600);
        cache->settingIdentify->setIsOpenMonitor(false);
        cache->settingIdentify->setIsDisableChangeAmount(false);
        MainLogic::getInstance()->requestAmount(QString());
        InitLogic::getInstance()->links.showCheckout();
        QVERIFY(page() && page()->isVisible());
        shown::deleteToasts();
        m_program.sandbox().control(QStringLiteral("requests"), {}, "DELETE");
    }

    void cleanup() {
        m_program.logOut();
        DialogManage::closeAllMessages();
        shown::deleteToasts();
    }

    // The page is what every "show the checkout" call of the core opens.
    void shownByTheCore() {
        QVERIFY(!InitLogic::getInstance()->links.unwiredCalls.contains(QStringLiteral("showCheckout")));
        QVERIFY(mainWindow()->isVisible());
        QCOMPARE(page()->lbSubbranch->text(), QStringLiteral("佩尔托演示店(李明)"));
        QCOMPARE(page()->lbVersion->text(), QStringLiteral("当前版本：V3.1.2"));
        QVERIFY(page()->layoutOperate->isHidden());
        QCOMPARE(page()->focusWidget(), page()->etAmount);
    }

    // A scanner burst fills the code; with automatic collection it pays at once with the amount
    // shown, even none (the controller then refuses it), otherwise Enter pays.
    void scannedCode_data() {
        QTest::addColumn<bool>("autoCheckout");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("paidAtOnce");
        QTest::newRow("automatic") << true << "12.00" << 1;
        QTest::newRow("automatic, no amount") << true << "" << 0;
        QTest::newRow("by hand") << false << "12.00" << 0;
    }
    void scannedCode() {
        QFETCH(bool, autoCheckout);
        QFETCH(QString, amount);
        QFETCH(int, paidAtOnce);
        CacheManage::getInstance()->settingCheckout->setIsAutoCheckout(autoCheckout);
        MainLogic::getInstance()->requestAmount(amount);
        const QString scanned = code();
        pushBurst(scanned);
        if (amount.isEmpty()) {
            QTRY_VERIFY(shown::toastTexts().contains(QStringLiteral("请输入支付金额")));
            QCOMPARE(payments(), 0);
            return;
        }
        if (paidAtOnce) {
            QTRY_COMPARE(payments(), 1);
            QTRY_VERIFY(shownWindow<PayResultDialog>());
            // Sending the payment cleared the fields.
            QVERIFY(page()->etPayCode->text().isEmpty());
            QVERIFY(page()->etAmount->text().isEmpty());
            return;
        }
        QTRY_COMPARE(page()->etPayCode->text(), scanned);
        QTest::qWait(200);
        QCOMPARE(payments(), 0);
        key(page(), Qt::Key_Return);
        QTRY_COMPARE(payments(), 1);
        const QJsonObject body = lastPayment();
        QCOMPARE(body.value(QStringLiteral("authCode")).toString(), scanned);
        QCOMPARE(body.value(QStringLiteral("payAmount")).toString(), amount);
    }

    // Two Enters in a row make one payment: the keypad's button refuses the second.
    void twoEntersPayOnce() {
        CacheManage::getInstance()->settingCheckout->setIsAutoCheckout(false);
        QTest::qWait(350); // the keypad's button may have paid in the test before
        page()->etAmount->setText(QStringLiteral("8.00"));
        page()->etPayCode->setText(code());
        key(page(), Qt::Key_Return);
        key(page(), Qt::Key_Return);
        QTRY_COMPARE(payments(), 1);
        QTRY_VERIFY(shownWindow<PayResultDialog>());
        QTest::qWait(400); // past the debounce: the payment on screen refuses another
        key(page(), Qt::Key_Enter);
        QTest::qWait(200);
        QCOMPARE(payments(), 1);
    }

    // Each real change of the amount goes to the controller once, and comes back only to stop.
    void amountIsShared() {
        QSignalSpy sent(KvUiManage::getInstance(), &KvUiManage::set_Amount);
        page()->etAmount->setFocus();
        QTest::keyClicks(page()->etAmount, QStringLiteral("12.5"));
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent.last().at(0).toString(), QStringLiteral("12.5"));
        QCOMPARE(MainLogic::getInstance()->amount, QStringLiteral("12.5"));
        emit KvUiManage::getInstance()->set_Amount(QStringLiteral("12.5"));
        QCOMPARE(sent.size(), 5); // the emission itself, and no echo
        // A captured amount reaches the page, the controller and the floating window.
        MainLogic::getInstance()->requestAmount(QStringLiteral("66.80"));
        QCOMPARE(page()->etAmount->text(), QStringLiteral("66.80"));
        QCOMPARE(WindowSuspend::getInstance()->findChild<QLabel*>(QStringLiteral("lbAmount"))->text(),
                 QStringLiteral("66.80"));
    }

    void patterns_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("seventh integer digit") << "etAmount"
                                               << "1234567"
                                               << "123456";
        QTest::newRow("third decimal") << "etAmount"
                                       << "1.234"
                                       << "1.23";
        QTest::newRow("digits while editing") << "etUnDiscountAmount"
                                              << "15"
                                              << "15";
        QTest::newRow("letters in a code") << "etPayCode"
                                           << "13ab45"
                                           << "1345";
        QTest::newRow("33 digits") << "etPayCode" << QString(33, QLatin1Char('1'))
                                   << QString(32, QLatin1Char('1'));
    }
    void patterns() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        auto* edit = page()->findChild<LeftTextEdit*>(field);
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
    }

    // The program's own texts are shown as delivered.
    void programTextsAreNotChecked() {
        MainLogic::getInstance()->requestAmount(QStringLiteral("1000000"));
        QCOMPARE(page()->etAmount->text(), QStringLiteral("1000000"));
        CacheManage::getInstance()->settingCheckout->setIsAutoCheckout(false);
        const QString longCode(40, QLatin1Char('9'));
        emit KvUiManage::getInstance()->checkout_get_scan_code(0, longCode);
        QCOMPARE(page()->etPayCode->text(), longCode);
    }

    // Another tab drops the code and keeps the amount; hiding the main window drops the amount
    // too when the setting says so.
    void hidingThePage_data() {
        QTest::addColumn<bool>("clearAmount");
        QTest::newRow("keep the amount") << false;
        QTest::newRow("clear the amount") << true;
    }
    void hidingThePage() {
        QFETCH(bool, clearAmount);
        CacheManage::getInstance()->settingCheckout->setIsClearAmount(clearAmount);
        page()->etAmount->setText(QStringLiteral("20.00"));
        page()->etPayCode->setText(QStringLiteral("130000000000000009"));
        InitLogic::getInstance()->links.showSettle();
        QVERIFY(!page()->isVisible());
        QVERIFY(page()->etPayCode->text().isEmpty());
        QCOMPARE(page()->etAmount->text(), QStringLiteral("20.00"));
        InitLogic::getInstance()->links.showCheckout();
        page()->etPayCode->setText(QStringLiteral("130000000000000009"));
        mainWindow()->hide();
        QVERIFY(page()->etPayCode->text().isEmpty());
        QCOMPARE(page()->etAmount->text(), clearAmount ? QString() : QStringLiteral("20.00"));
        QCOMPARE(MainLogic::getInstance()->amount, page()->etAmount->text());
    }

    // A locked amount sends the focus to the code field each time the page shows.
    void lockedAmount() {
        CacheManage::getInstance()->settingIdentify->setIsDisableChangeAmount(true);
        mainWindow()->hide();
        InitLogic::getInstance()->links.showCheckout();
        QVERIFY(!page()->etAmount->isEnabled());
        QCOMPARE(page()->focusWidget(), page()->etPayCode);
    }

    // The keypad's "备注" opens a new remark dialog at each press.
    void remarkPerPress() {
        QPushButton* remark = nullptr;
        for (QPushButton* button : page()->kb->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("备注"))
                remark = button;
        QVERIFY(remark);
        remark->click();
        remark->click();
        int dialogs = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<RemarkDialog*>(widget) && widget->isVisible())
                ++dialogs;
        QCOMPARE(dialogs, 2);
    }

private:
    int payments() { return m_program.sandbox().requests(QStringLiteral("/api/Pay/v3Micropay")).size(); }

    QJsonObject lastPayment() {
        return payment_road::bodyOf(
            m_program.sandbox().requests(QStringLiteral("/api/Pay/v3Micropay")).last());
    }

    // A WeChat code not seen before and not linked to a member.
    QString code() { return QStringLiteral("14%1").arg(++m_codes, 16, 10, QLatin1Char('0')); }

    void pushBurst(const QString& scanned) { m_scanner.burst(scanned); }

    LoggedInFixture m_program;
    int m_codes = 0;
    payment_road::Scanner m_scanner{m_program};
};

QTEST_MAIN(TestCheckoutPage)
#include "tst_checkoutpage.moc"
