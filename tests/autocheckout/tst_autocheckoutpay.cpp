// Auto checkout at the end of a real payment: the whole program assembled by its own wiring on the
// platform fakes, a cashier logged in at the sandbox over TLS, a POS window on the fake desktop. The
// result dialog of a paid payment, closed, replays the tender's script into the POS: a cash payment
// called up by hand (every payment replays), and a WeChat payment whose code was scanned while the
// POS was in front. A logout while the replay runs leaves it intact.
#include "../scanner/KeyScript.h"
#include "../window/PosWindows.h"
#include "LoggedInFixture.h"
#include "ReplayRecorder.h"
#include "ShownMessages.h"

#include "checkout/AutoCheckoutManage.h"
#include "checkout/AutoCheckoutTimings.h"
#include "checkout/MainLogic.h"
#include "checkout/PayResultDialog.h"
#include "checkout/PayTimings.h"
#include "model/PayData.h"
#include "model/settings/SettingAutoCheckout.h"
#include "model/settings/SettingScan.h"
#include "service/CacheManage.h"
#include "service/SettingHelper.h"
#include "ui/KvUiManage.h"
#include "ui/UiTimings.h"

#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeInput.h"
#include "platform/fake/FakeKeyboardHookSource.h"

#include <QJsonArray>
#include <QLabel>
#include <QtTest>

namespace {

constexpr std::int64_t kPosPid = 4242;
constexpr int kDoneMs = 10000;

MainLogic* logic() {
    return MainLogic::getInstance();
}

PayResultDialog* payDialog() {
    PayResultDialog* dialog = logic()->payResultDialog;
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

QString title() {
    PayResultDialog* dialog = payDialog();
    return dialog ? dialog->findChild<QLabel*>(QStringLiteral("lbTime"))->text() : QString();
}

QPointer<AutoCheckoutData> script(int tender) {
    return CacheManage::getInstance()->settingAutoCheckout->script(tender);
}

void keyStep(int tender, int index, int vk, int count = 1) {
    const QPointer<StepData> step = script(tender)->steps().at(index);
    step->setStepType(StepData::StepKey);
    step->hotkey()->setNativeKey(vk);
    step->setClickCount(count);
}

} // namespace

class TestAutoCheckoutPay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        PayTimings timings;
        timings.countdownTickMs = 100;
        timings.countdownSeconds = 600;
        PayTimings::set(timings);
        UiTimings ui;
        ui.buttonDebounceMs = 300;
        UiTimings::set(ui);
        AutoCheckoutTimings replay;
        replay.pressGapMs = 30;
        replay.handBackGraceMs = 500;
        AutoCheckoutTimings::set(replay);
        QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));
        SettingScan scan; // scanning on, every channel
        scan.setOpenScanMonitor(true);
        scan.setDelayTime(60000); // no silence turns a code into typing, however slowly it is pushed
        QVERIFY(SettingHelper::save(&scan));
        m_keys.attach(m_program.fakes().input, m_program.fakes().keyboard);
        m_pos = PosWindows{m_program.fakes().desktop}.addProgram("TPosMain", "收银台", kPosPid);
    }

    void init() {
        QVERIFY(m_program.sandbox().control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
        QVERIFY(m_program.logIn());
        CacheManage* cache = CacheManage::getInstance();
        cache->settingCheckout->setIsUseSocket(false);
        cache->settingCheckout->setIsChooseOperator(false);
        cache->settingCheckout->setCheckoutFormTime(30);
        cache->settingCheckout->setIsAutoCheckout(false); // the tests start the payments
        cache->settingIdentify->setIsOpenMonitor(false);
        SettingAutoCheckout* setting = cache->settingAutoCheckout;
        setting->setIsOpen(true);
        setting->setShieldKeyboard(true);
        // The cashier works in the POS; the window switcher remembered it.
        QVERIFY(m_program.fakes().desktop->setForegroundWindow(m_pos));
        KvUiManage::getInstance()->foreignWindow = m_pos;
        shown::deleteToasts();
        m_program.fakes().keyboard->clearRecords();
        m_keys.clear();
    }

    void cleanup() {
        m_keys.release(); // a replay a failed check left held
        QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
        m_program.logOut();
        shown::deleteToasts();
    }

    // A cash payment started by hand: with "every payment" on, closing its result dialog types the
    // paid amount into the POS and presses Enter there.
    void cashPaymentReplaysTheCashScript() {
        CacheManage::getInstance()->settingAutoCheckout->setAllCheckout(true);
        const int cash = SettingAutoCheckout::TenderCash;
        script(cash)->setStep(0);
        script(cash)->setInputAmount(1);
        script(cash)->setPeriodSecond(50);
        keyStep(cash, 0, 13);
        logic()->scanFromOtherApp = false;

        QPointer<PayData> payData = payment(QStringLiteral("8.80"), QString());
        payData->setPayType(QStringLiteral("cash"));
        logic()->startPay(payData, true, false);
        QTRY_COMPARE_WITH_TIMEOUT(title(), QStringLiteral("支付成功"), 20000);
        QVERIFY(m_keys.keys().empty()); // nothing before the dialog closes
        QTest::keyClick(payDialog(), Qt::Key_Escape);
        QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
        QCOMPARE(m_keys.downs(), (QList<int>{104, 110, 104, 96, 13}));
        QVERIFY(keyscript::allSynthetic(passedKeys()));
    }

    // A WeChat code scanned while the POS was in front: its script replays without "every
    // payment"; a logout while it runs leaves it intact.
    void scannedPaymentReplaysThroughLogout() {
        const int wx = SettingAutoCheckout::TenderWx;
        keyStep(wx, 0, 'A');
        keyStep(wx, 1, 'B', 2);
        script(wx)->setStep(10);

        const QString scanned = QStringLiteral("14%1").arg(++m_codes, 16, 10, QLatin1Char('0'));
        m_keyTime += 60000;
        for (const platform::KeyboardHookEvent& event :
             keyscript::parse(scanned + QLatin1Char('#'), m_keyTime))
            m_program.fakes().keyboard->push(event);
        QTRY_VERIFY(logic()->scanFromOtherApp);
        m_keys.clear();

        QPointer<PayData> payData = payment(QStringLiteral("12.50"), scanned);
        logic()->startPay(payData, true, false);
        QTRY_COMPARE_WITH_TIMEOUT(title(), QStringLiteral("支付成功"), 20000);
        m_keys.holdAfterKeyUp('A'); // the logout comes between the replay's steps
        QTest::keyClick(payDialog(), Qt::Key_Escape);
        QVERIFY(m_keys.waitUntilHeld(kDoneMs));
        QCOMPARE(m_keys.downs(), QList<int>{'A'});
        m_program.logOut();
        m_keys.release();
        QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
        QCOMPARE(m_keys.downs(), (QList<int>{'A', 'B', 'B', 97, 98, 110, 101, 96}));
    }

    // The next payment started while a paid one's success still counts down: the success ends as
    // its close would, its tender is replayed into the POS, and only then is the next payment
    // sent and shown; each sale gets its own tender, in order.
    void nextPaymentAfterASuccessKeepsEachTender() {
        CacheManage::getInstance()->settingAutoCheckout->setAllCheckout(true);
        const int ali = SettingAutoCheckout::TenderAli;
        script(ali)->setStep(0);
        script(ali)->setInputAmount(1);
        script(ali)->setPeriodSecond(150);
        keyStep(ali, 0, 13);
        logic()->scanFromOtherApp = false;
        const QList<int> first{99, 100, 110, 96, 96, 13}; // 34.00, Enter
        const QList<int> second{98, 110, 96, 96, 13};     // 2.00, Enter

        QPointer<PayData> sale1 = payment(QStringLiteral("34.00"), code());
        logic()->startPay(sale1, true, false);
        QTRY_COMPARE_WITH_TIMEOUT(title(), QStringLiteral("支付成功"), 20000);
        QVERIFY(m_keys.keys().empty());

        QPointer<PayData> sale2 = payment(QStringLiteral("2.00"), code());
        logic()->startPay(sale2, true, false);
        QVERIFY(sale2);
        QVERIFY(!sale1); // its dialog closed
        QVERIFY(logic()->isPaying());
        // The next dialog takes the screen (and the foreground) only once the replay has run.
        QTRY_VERIFY_WITH_TIMEOUT(payDialog(), 20000);
        QCOMPARE(m_keys.downs(), first);
        QTRY_COMPARE_WITH_TIMEOUT(title(), QStringLiteral("支付成功"), 20000);
        QTest::keyClick(payDialog(), Qt::Key_Escape);
        QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
        QCOMPARE(m_keys.downs(), first + second);
        const QJsonArray trades = m_program.sandbox()
                                      .controlGet(QStringLiteral("trades"))
                                      .value(QStringLiteral("trades"))
                                      .toArray();
        QCOMPARE(trades.size(), 2);
    }

private:
    // An Alipay code.
    QString code() { return QStringLiteral("25%1").arg(++m_codes, 16, 10, QLatin1Char('0')); }

    static QPointer<PayData> payment(const QString& amount, const QString& authCode) {
        auto* payData = new PayData();
        payData->setAmount(amount);
        payData->setPayAmount(amount);
        payData->setAuthCode(authCode);
        return payData;
    }

    // The keys the POS received (not swallowed by the scanner hook).
    std::vector<platform::KeyboardHookEvent> passedKeys() { return m_program.fakes().keyboard->passed(); }

    LoggedInFixture m_program;
    ReplayRecorder m_keys;
    platform::WindowHandle m_pos = 0;
    int m_codes = 0;
    std::uint32_t m_keyTime = 1000;
};

QTEST_MAIN(TestAutoCheckoutPay)
#include "tst_autocheckoutpay.moc"
