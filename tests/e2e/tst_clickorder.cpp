// The amount charged is the amount typed: digits typed on the keyboard and a click right after
// them, as a cashier types an amount and clicks the button that takes it. The scanner hook holds
// top-row digits while they may be a scanner's burst; the click must not overtake the digits
// still held (the amount field kept "12." and the payment went out for 12.00; the "00" of a
// refund's "5.00" landed in the password field of the authorisation the click opened).
//
// On Windows' own backends under Wine, the whole program in this process against the sandbox, the
// X server's own keyboard and pointer typing and clicking (tests/wine/x_input.py): what Wine takes
// as a person's input passes the program's low-level hooks as it would on a shop's machine.
#include "CheckoutTestSupport.h"
#include "HttpTestSupport.h"
#include "LoggedInFixture.h"
#include "PaymentRoadSupport.h"
#include "XServerInput.h"

#include "checkout/CheckoutChildForm.h"
#include "checkout/MainLogic.h"
#include "checkout/ScanCodeDialog.h"
#include "model/PayData.h"
#include "records/RefundDialog.h"
#include "records/TradeDetailForm.h"
#include "scanner/ScannerHook.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "session/PermissionDialog.h"
#include "session/WindowSuspend.h"
#include "shell/InitLogic.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/KvUiManage.h"
#include "ui/LeftTextEdit.h"
#include "ui/MessageDialog.h"
#include "ui/UiTimings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using checkout_test::shownWindow;

namespace {

constexpr int kWaitMs = 15000;
constexpr long kPartlyRefunded = 100005; // Alipay 40.00, 10.00 refunded
const QString kPayPath = QStringLiteral("/api/Pay/v3Micropay");
const QString kRefundPath = QStringLiteral("/api/Pay/refund");

CheckoutChildForm* page() {
    return qobject_cast<CheckoutChildForm*>(
        KvUiManage::getInstance()->forms.value(QStringLiteral("CheckoutChildForm")));
}

QPoint centreOf(QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}

// The text typed as a person types it, a key every 60 ms, then a click on target pauseMs after the
// last key went down (the pointer already over it).
QStringList typeThenClick(const QString& text, QWidget* target, int pauseMs) {
    return x_server::move(centreOf(target)) + QStringList{QStringLiteral("type"), QStringLiteral("60")} +
           x_server::keyNames(text) +
           QStringList{QStringLiteral("pause"), QString::number(pauseMs), QStringLiteral("press")};
}

// A scanner's burst of code, then Enter.
QStringList burst(const QString& code) {
    return QStringList{QStringLiteral("burst")} + x_server::keyNames(code) +
           QStringList{QStringLiteral("Return")};
}

// The same burst with the mouse used inside it, between the digits before `at` and the rest: the
// given x_input commands ("down", "up", "wheel") where the pointer is. The scanner types a key
// every paceMs ms, or as fast as a scanner does when 0.
QStringList burstWithMouse(const QString& code, int at, const QStringList& mouse, int paceMs) {
    const QStringList keys = paceMs > 0 ? QStringList{QStringLiteral("type"), QString::number(paceMs)}
                                        : QStringList{QStringLiteral("burst")};
    return keys + x_server::keyNames(code.left(at)) + mouse + keys + x_server::keyNames(code.mid(at)) +
           QStringList{QStringLiteral("Return")};
}

// Clicks into a field and waits until it has the keys.
bool focusByClick(QLineEdit* field) {
    return x_server::input(x_server::click(centreOf(field))) &&
           QTest::qWaitFor([field] { return field->hasFocus() && field->window()->isActiveWindow(); },
                           kWaitMs);
}

} // namespace

class TestClickOrder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!x_server::available())
            QSKIP("needs the X side of a run under Wine (scripts/test-win64)");
        UiTimings timings;
        timings.buttonDebounceMs = 200;
        UiTimings::set(timings);
        QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));
        QVERIFY(payment_road::enableScanning());
    }

    void cleanup() {
        if (QWidget* form = KvUiManage::getInstance()->forms.value(QStringLiteral("TradeDetailForm")))
            form->hide();
        m_program.logOut();
        closeToastsAndDialogs();
    }

    // "12.50" typed into the checkout page's amount, "收款" clicked at once, a WeChat code scanned
    // into the waiting prompt: the payment is for 12.50.
    void checkoutChargesTheAmountTyped_data() {
        QTest::addColumn<int>("delayInput");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("delay 150 ms, click 15 ms after the last digit") << 150 << 15;
        QTest::newRow("delay 1000 ms, click 300 ms after the last digit") << 1000 << 300;
    }
    void checkoutChargesTheAmountTyped() {
        QFETCH(int, delayInput);
        QFETCH(int, pauseMs);
        QVERIFY(openCheckoutPage(delayInput));

        QVERIFY(
            x_server::input(typeThenClick(QStringLiteral("12.50"), page()->kb->checkoutButton(), pauseMs)));
        ScanCodeDialog* prompt = nullptr;
        QVERIFY(QTest::qWaitFor([&prompt] { return (prompt = shownWindow<ScanCodeDialog>()) != nullptr; },
                                kWaitMs));
        QVERIFY(prompt->payData);
        QCOMPARE(prompt->payData->payAmount(), QStringLiteral("12.50"));

        const QString code =
            QStringLiteral("134567890123456%1").arg(delayInput % 1000, 3, 10, QLatin1Char('0'));
        QVERIFY(x_server::input(burst(code)));
        QTRY_COMPARE_WITH_TIMEOUT(m_program.sandbox().requests(kPayPath).size(), 1, kWaitMs);
        const QJsonObject body = payment_road::bodyOf(m_program.sandbox().requests(kPayPath).last());
        QCOMPARE(body.value(QStringLiteral("authCode")).toString(), code);
        QCOMPARE(body.value(QStringLiteral("payAmount")).toString(), QStringLiteral("12.50"));
    }

    // "6" typed into the checkout page's amount, and 1.5 s later a WeChat code scanned with the
    // mouse used on the page inside the burst, by a fast scanner and by one that types a key every
    // 70 ms: the code is paid for 6 (the burst's digits had gone into the amount field, and
    // 613456.00 was charged).
    void aBurstWithTheMouseInsideStaysACode_data() {
        QTest::addColumn<int>("delayInput");
        QTest::addColumn<QStringList>("mouse");
        QTest::addColumn<int>("paceMs");
        const QStringList click{QStringLiteral("down"), QStringLiteral("up")};
        QTest::newRow("delay 150 ms, a click after the 9th digit") << 150 << click << 0;
        QTest::newRow("delay 1000 ms, a click after the 9th digit") << 1000 << click << 0;
        QTest::newRow("delay 150 ms, a wheel notch after the 9th digit")
            << 150 << QStringList{QStringLiteral("wheel")} << 0;
        QTest::newRow("delay 150 ms, a scanner at 70 ms a key, a click after the 9th digit")
            << 150 << click << 70;
    }
    void aBurstWithTheMouseInsideStaysACode() {
        QFETCH(int, delayInput);
        QFETCH(QStringList, mouse);
        QFETCH(int, paceMs);
        QVERIFY(openCheckoutPage(delayInput));

        QVERIFY(x_server::input({QStringLiteral("type"), QStringLiteral("60"), QStringLiteral("6")}));
        QTRY_COMPARE_WITH_TIMEOUT(page()->etAmount->text(), QStringLiteral("6"), kWaitMs);
        QTest::qWait(1500);
        // The pointer rests on the page's caption row, away from its buttons.
        const QPoint onThePage = page()->mapToGlobal(QPoint(page()->width() / 2, 10));
        const QString code =
            QStringLiteral("134567890123456%1").arg(delayInput % 1000, 3, 10, QLatin1Char('0'));
        QVERIFY(x_server::input(x_server::move(onThePage) + burstWithMouse(code, 9, mouse, paceMs)));
        QTRY_COMPARE_WITH_TIMEOUT(m_program.sandbox().requests(kPayPath).size(), 1, kWaitMs);
        const QJsonObject body = payment_road::bodyOf(m_program.sandbox().requests(kPayPath).last());
        QCOMPARE(body.value(QStringLiteral("authCode")).toString(), code);
        QCOMPARE(body.value(QStringLiteral("payAmount")).toString().toDouble(), 6.0);
    }

    // "12.50" typed into the checkout page's amount, and at once a drag over it: the left button
    // pressed at the end of the field, moves to its start 30 ms apart, the release 60 ms after the
    // last move. The text is selected, and "9" typed then replaces it (nothing was selected 3 times
    // in 8: the press reached the field behind the moves, with none of its own before the release,
    // and "9" was refused as a third decimal).
    void aDragRightAfterTypingSelects_data() {
        QTest::addColumn<int>("delayInput");
        QTest::newRow("delay 150 ms") << 150;
        QTest::newRow("delay 1000 ms") << 1000;
    }
    void aDragRightAfterTypingSelects() {
        QFETCH(int, delayInput);
        QVERIFY(openCheckoutPage(delayInput));
        LeftTextEdit* field = page()->etAmount;
        const QPoint end = field->mapToGlobal(QPoint(field->width() - 8, field->height() / 2));
        const QPoint start = field->mapToGlobal(QPoint(field->width() / 2, field->height() / 2));
        QStringList drag = x_server::move(end) + QStringList{QStringLiteral("type"), QStringLiteral("60")} +
                           x_server::keyNames(QStringLiteral("12.50")) + QStringList{QStringLiteral("down")};
        constexpr int kMoves = 5;
        for (int i = 1; i <= kMoves; ++i)
            drag += QStringList{QStringLiteral("pause"), QStringLiteral("30")} +
                    x_server::move(end + (start - end) * i / kMoves);
        drag += QStringList{QStringLiteral("pause"), QStringLiteral("60"), QStringLiteral("up")};
        QVERIFY(x_server::input(drag));
        QTRY_COMPARE_WITH_TIMEOUT(field->selectedText(), QStringLiteral("12.50"), kWaitMs);
        QVERIFY(x_server::input({QStringLiteral("type"), QStringLiteral("60"), QStringLiteral("9")}));
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("9"), kWaitMs);
    }

    // "5.00" typed into a refund's amount and "确定" clicked at once: the authorisation the click
    // opens has an empty password field, and the refund goes out for 5.00.
    void refundTakesTheAmountTyped() {
        QVERIFY(logIn());
        ScannerHook::getInstance()->setDelayInputTime(150);
        HttpAction::getInstance()->tradeDetail(kPartlyRefunded, QStringLiteral("查询详情中"), 2);
        TradeDetailForm* form = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&form] {
                form = shownWindow<TradeDetailForm>();
                return form && form->trade && form->trade->tradeId() == kPartlyRefunded &&
                       form->isActiveWindow();
            },
            kWaitMs));
        LoggedInFixture::settle();
        QVERIFY(x_server::input(x_server::click(centreOf(form->btnRefund))));
        RefundDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&dialog] { return (dialog = shownWindow<RefundDialog>()) && dialog->isActiveWindow(); },
            kWaitMs));
        dialog->etRefundAmount->clear();
        QVERIFY(focusByClick(dialog->etRefundAmount));

        QVERIFY(x_server::input(typeThenClick(QStringLiteral("5.00"), dialog->btnConfirm, 15)));
        PermissionDialog* question = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&question] {
                return (question = shownWindow<PermissionDialog>()) &&
                       QApplication::activeWindow() == question;
            },
            kWaitMs));
        QTest::qWait(300); // anything still on its way has arrived
        auto* password = question->findChild<QLineEdit*>(QStringLiteral("etPsw"));
        QCOMPARE(password->text(), QString());
        QCOMPARE(dialog->etRefundAmount->text(), QStringLiteral("5.00"));

        // admin authorises; the refund's confirmation is answered with Enter.
        auto* accounts = question->findChild<QComboBox*>(QStringLiteral("cbAccount"));
        accounts->setCurrentIndex(accounts->findText(QStringLiteral("王芳")));
        QVERIFY(x_server::input(QStringList{QStringLiteral("keys")} +
                                x_server::keyNames(QStringLiteral("123456")) +
                                QStringList{QStringLiteral("Return")}));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MessageDialog*>(QApplication::activeWindow()), kWaitMs);
        QVERIFY(x_server::input({QStringLiteral("keys"), QStringLiteral("Return")}));
        QTRY_COMPARE_WITH_TIMEOUT(m_program.sandbox().requests(kRefundPath).size(), 1, kWaitMs);
        const QJsonObject body = payment_road::bodyOf(m_program.sandbox().requests(kRefundPath).last());
        QCOMPARE(body.value(QStringLiteral("refundFee")).toString(), QStringLiteral("5.00"));
    }

    // The main window closed by its ✕, 1 s later "5" typed and at once a click on the floating
    // amount window, a second click 700 ms later: the floating window stays where it is (it went
    // with the pointer from the ✕ to the click and docked at the screen's edge), and the two clicks
    // made apart do not open the checkout, which only a double click does (the first click, held
    // behind the digit, reached the window 400 ms before the second).
    void clicksOnTheFloatingWindowAfterADigitStayClicks_data() {
        QTest::addColumn<int>("delayInput");
        QTest::newRow("delay 300 ms") << 300;
        QTest::newRow("delay 150 ms") << 150;
    }
    void clicksOnTheFloatingWindowAfterADigitStayClicks() {
        QFETCH(int, delayInput);
        QVERIFY(openCheckoutPage(delayInput));
        CacheManage::getInstance()->settingSystem->setIsShowSuspend(true);
        WindowSuspend* floating = WindowSuspend::getInstance();
        floating->applySetting();
        QVERIFY(QTest::qWaitForWindowExposed(floating));
        const QPoint place = floating->pos();
        QWidget* main = page()->window();
        QAbstractButton* close = main->findChild<QAbstractButton*>(QStringLiteral("btnClose"));
        QVERIFY(close && close->isVisible());

        QVERIFY(x_server::input(x_server::click(centreOf(close))));
        QTRY_VERIFY_WITH_TIMEOUT(!main->isVisible(), kWaitMs);
        const QPoint onFloating =
            floating->mapToGlobal(QPoint(floating->width() / 2, floating->height() / 2));
        QVERIFY(x_server::input(QStringList{QStringLiteral("pause"), QStringLiteral("1000")} +
                                x_server::move(onFloating) +
                                QStringList{QStringLiteral("type"), QStringLiteral("60"), QStringLiteral("5"),
                                            QStringLiteral("press"), QStringLiteral("pause"),
                                            QStringLiteral("700"), QStringLiteral("press")}));
        // Long enough for both clicks to have gone, and for a move or a double click to show.
        QTest::qWait(delayInput + 1500);
        QCOMPARE(floating->pos(), place);
        QVERIFY(!main->isVisible());
    }

private:
    // Logged in, the checkout page shown with its amount field empty and taking the keys, automatic
    // collection on, the scanner's delay input time as given.
    bool openCheckoutPage(int delayInput) {
        if (!logIn())
            return false;
        CacheManage* cache = CacheManage::getInstance();
        cache->settingCheckout->setIsUseSocket(false);
        cache->settingCheckout->setIsChooseOperator(false);
        cache->settingCheckout->setIsAutoCheckout(true);
        cache->settingIdentify->setIsOpenMonitor(false);
        cache->settingIdentify->setIsDisableChangeAmount(false);
        ScannerHook::getInstance()->setDelayInputTime(delayInput);
        MainLogic::getInstance()->requestAmount(QString());
        InitLogic::getInstance()->links.showCheckout();
        return page() && page()->isVisible() && focusByClick(page()->etAmount);
    }

    bool logIn() {
        if (!m_program.sandbox().control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool() ||
            !m_program.logIn())
            return false;
        m_program.sandbox().control(QStringLiteral("requests"), {}, "DELETE");
        closeToastsAndDialogs();
        return true;
    }

    LoggedInFixture m_program{PlatformBackends::Native};
};

QTEST_MAIN(TestClickOrder)
#include "tst_clickorder.moc"
