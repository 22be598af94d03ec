// The auto-checkout replay over the platform fakes, with the program assembled by its own wiring and
// a cashier logged in locally: when the current form is hidden and when a script is replayed, the
// tender table, where and which amount is typed, key repeats and pauses, clicks, modifiers, the
// first delay, the shield over the real scanner hook, the cursor put back, input only while the
// POS has the foreground, one replay at a time, and a replay that outlives the settings it came
// from.
#include "../settingpages/SettingPagesFixture.h"
#include "../window/PosWindows.h"
#include "LoggedLines.h"
#include "ReplayRecorder.h"

#include "checkout/AutoCheckoutManage.h"
#include "checkout/AutoCheckoutTimings.h"
#include "checkout/MainLogic.h"
#include "model/settings/SettingAutoCheckout.h"

#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeInput.h"
#include "platform/fake/FakeKeyboardHookSource.h"
#include "scanner/ScannerHook.h"

#include <QCoreApplication>
#include <QThread>
#include <QtTest>

namespace {

constexpr int kGapMs = 60;    // between the presses of one key step (150 in the program)
constexpr int kGraceMs = 400; // the wait for the POS to get the foreground back (1000)
constexpr int kDoneMs = 10000;
constexpr std::int64_t kPosPid = 4242;
constexpr std::int64_t kOtherPid = 5151;
constexpr int kCursorX = 11;
constexpr int kCursorY = 22;

const QString kOrder = QStringLiteral("12.50");
const QString kPaid = QStringLiteral("8.00");
const QList<int> kOrderKeys{97, 98, 110, 101, 96}; // keypad 1, 2, point, 5, 0
const QList<int> kPaidKeys{104, 110, 96, 96};

SettingAutoCheckout* shared() {
    return CacheManage::getInstance()->settingAutoCheckout;
}

QPointer<AutoCheckoutData> script(int tender = SettingAutoCheckout::TenderWx) {
    return shared()->script(tender);
}

void keyStep(int index, int vk, int mods = 0, int count = 1, int tender = SettingAutoCheckout::TenderWx) {
    const QPointer<StepData> step = script(tender)->steps().at(index);
    step->setStepType(StepData::StepKey);
    step->hotkey()->setNativeKey(vk);
    step->hotkey()->setNativeMods(mods);
    step->setClickCount(count);
}

void clickStep(int index, int x, int y) {
    const QPointer<StepData> step = script()->steps().at(index);
    step->setStepType(StepData::StepClick);
    step->setX(x);
    step->setY(y);
}

// The lines logged by the replays since the mark.
QStringList logSince(int mark) {
    QStringList out;
    for (const QString& line : logged::lines().mid(mark))
        if (line.startsWith(QStringLiteral("auto checkout: ")))
            out << line;
    return out;
}

bool anyContains(const QStringList& lines, const QString& part) {
    for (const QString& line : lines)
        if (line.contains(part))
            return true;
    return false;
}

} // namespace

class TestAutoCheckout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gates_data();
    void gates();
    void tenders_data();
    void tenders();
    void amountPlacement_data();
    void amountPlacement();
    void repeatsAndPauses();
    void clicks();
    void modifiers_data();
    void modifiers();
    void shield_data();
    void shield();
    void stops_data();
    void stops();
    void waitsForTheHandBack_data();
    void waitsForTheHandBack();
    void oneReplayAtATime();
    void outlivesTheSettings();
    void nothingToSendIsLogged();

private:
    platform::FakeDesktop* desktop() { return m_program.fakes.desktop; }
    platform::FakeInput* input() { return m_program.fakes.input; }
    platform::FakeKeyboardHookSource* keyboard() { return m_program.fakes.keyboard; }
    // A physical key pressed on the keyboard; true when the hook swallowed it.
    bool physicalKeySwallowed(int vk);

    SettingPagesFixture m_program;
    ReplayRecorder m_keys;
    platform::WindowHandle m_pos = 0;
    platform::WindowHandle m_other = 0;
    QWidget m_form; // stands for the program's current form
    AutoCheckoutTimings m_timings;
    int m_logMark = 0;
};

void TestAutoCheckout::initTestCase() {
    m_timings.pressGapMs = kGapMs;
    m_timings.handBackGraceMs = kGraceMs;
    AutoCheckoutTimings::set(m_timings);
    QVERIFY(m_program.setUp());
    logged::start();
    m_keys.attach(input(), keyboard());
    QVERIFY(ScannerHook::getInstance()->Start());
    PosWindows windows{desktop()};
    m_pos = windows.addProgram("TPosMain", "收银台", kPosPid);
    m_other = windows.addProgram("Notepad", "记事本", kOtherPid);
}

void TestAutoCheckout::init() {
    SettingPagesFixture::logIn();
    CacheManage* cache = CacheManage::getInstance();
    delete cache->settingAutoCheckout.data();
    cache->settingAutoCheckout = new SettingAutoCheckout();
    shared()->ensureData();
    shared()->setIsOpen(true);
    shared()->setShieldKeyboard(false);
    for (int tender = 0; tender < SettingAutoCheckout::TenderCount; ++tender)
        script(tender)->setPeriodSecond(0);
    script()->setDelayMillisecond(0);
    cache->settingCheckout->setIsAutoCloseForm(false);
    MainLogic::getInstance()->scanFromOtherApp = true;
    QVERIFY(desktop()->setForegroundWindow(m_pos));
    KvUiManage::getInstance()->foreignWindow = m_pos;
    input()->setAvailable(true);
    input()->moveCursor(kCursorX, kCursorY);
    m_keys.clear();
    keyboard()->clearRecords();
    m_logMark = logged::lines().size();
}

void TestAutoCheckout::cleanup() {
    m_keys.release(); // a replay a failed check left held
    QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
    input()->setRefusal(nullptr);
    desktop()->setForegroundWatch(nullptr);
    AutoCheckoutTimings::set(m_timings);
    KvUiManage::getInstance()->currentForm = nullptr;
    m_form.hide();
}

bool TestAutoCheckout::physicalKeySwallowed(int vk) {
    keyboard()->clearRecords();
    keyboard()->pushKey(vk, true, 1);
    keyboard()->pushKey(vk, false, 2);
    const auto deliveries = keyboard()->deliveries();
    return deliveries.size() == 2 && deliveries.at(0).swallowed && deliveries.at(1).swallowed;
}

// ---- when the form goes and when the script runs -----------------------------------------------

void TestAutoCheckout::gates_data() {
    QTest::addColumn<bool>("isOpen");
    QTest::addColumn<bool>("allCheckout");
    QTest::addColumn<bool>("foreignScan");
    QTest::addColumn<bool>("autoCloseForm");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("replayed");
    QTest::newRow("off") << false << false << false << false << false << false;
    QTest::newRow("off, scanned at the POS") << false << false << true << false << true << false;
    QTest::newRow("off, form closes after paying") << false << false << false << true << true << false;
    QTest::newRow("off, every payment") << false << true << false << false << false << false;
    QTest::newRow("on, called up by hand") << true << false << false << false << false << false;
    QTest::newRow("on, by hand, form closes") << true << false << false << true << true << false;
    QTest::newRow("on, scanned at the POS") << true << false << true << false << true << true;
    QTest::newRow("on, every payment") << true << true << false << false << true << true;
}

void TestAutoCheckout::gates() {
    QFETCH(bool, isOpen);
    QFETCH(bool, allCheckout);
    QFETCH(bool, foreignScan);
    QFETCH(bool, autoCloseForm);
    QFETCH(bool, hidden);
    QFETCH(bool, replayed);
    shared()->setIsOpen(isOpen);
    shared()->setAllCheckout(allCheckout);
    MainLogic::getInstance()->scanFromOtherApp = foreignScan;
    CacheManage::getInstance()->settingCheckout->setIsAutoCloseForm(autoCloseForm);
    script()->setStep(0);
    m_form.show();
    KvUiManage::getInstance()->currentForm = &m_form;

    AutoCheckoutManage::start(QStringLiteral("wx_pay"), kOrder, kPaid);
    QCOMPARE(m_form.isHidden(), hidden);
    QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
    QCOMPARE(m_keys.downs(), replayed ? kOrderKeys : QList<int>());
    QCOMPARE(logSince(m_logMark).size(), replayed ? 2 : 1); // queued and done, or why not
}

void TestAutoCheckout::tenders_data() {
    QTest::addColumn<QString>("payType");
    QTest::addColumn<int>("tender");
    QTest::newRow("wx_pay") << "wx_pay" << 0;
    QTest::newRow("ali_pay") << "ali_pay" << 1;
    QTest::newRow("member_wallet") << "member_wallet" << 2;
    QTest::newRow("union_online") << "union_online" << 3;
    QTest::newRow("cash") << "cash" << 4;
    QTest::newRow("union_offline") << "union_offline" << -1;
    QTest::newRow("upper case") << "WX_PAY" << -1;
    QTest::newRow("empty") << "" << -1;
}

// Each tender replays its own script; any other code replays nothing.
void TestAutoCheckout::tenders() {
    QFETCH(QString, payType);
    QFETCH(int, tender);
    for (int t = 0; t < SettingAutoCheckout::TenderCount; ++t)
        keyStep(0, 'A' + t, 0, 1, t);
    AutoCheckoutManage::start(payType, kOrder, kPaid);
    QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
    QCOMPARE(m_keys.downs(), tender < 0 ? QList<int>() : QList<int>{'A' + tender});
    QCOMPARE(AutoCheckoutManage::tenderOf(payType), tender);
    if (tender < 0)
        QVERIFY(anyContains(logSince(m_logMark), QStringLiteral("no script for this tender")));
}

// ---- the amount, keys and clicks ----------------------------------------------------------------

void TestAutoCheckout::amountPlacement_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("inputAmount");
    for (int step : {-1, 0, 5, 10})
        for (int inputAmount : {0, 1})
            QTest::addRow("step %d, %s", step, inputAmount ? "paid" : "order") << step << inputAmount;
}

// Ten key steps A to J; the amount goes in before step `step` (0 first, 10 after the last).
void TestAutoCheckout::amountPlacement() {
    QFETCH(int, step);
    QFETCH(int, inputAmount);
    for (int i = 0; i < 10; ++i)
        keyStep(i, 'A' + i);
    script()->setStep(step);
    script()->setInputAmount(inputAmount);
    AutoCheckoutManage::start(QStringLiteral("wx_pay"), kOrder, kPaid);
    QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));

    const QList<int> amount = inputAmount == 0 ? kOrderKeys : kPaidKeys;
    QList<int> expected;
    for (int i = 0; i < 10; ++i) {
        if (step == i)
            expected << amount;
        expected << 'A' + i;
    }
    if (step == 10)
        expected << amount;
    QCOMPARE(m_keys.downs(), expected);
}

// The first delay, three presses a gap apart, the pause after a step that acted and after the
// amount typed inside the script, none after the amount typed after the last step.
void TestAutoCheckout::repeatsAndPauses() {
    constexpr int kDelayMs = 150;
    constexpr int kPeriodMs = 400;
    script()->setDelayMillisecond(kDelayMs);
    script()->setPeriodSecond(kPeriodMs);
    keyStep(0, 'A', 0, 3);
    clickStep(1, 30, 40); // a click step that acts
    keyStep(2, 'B');
    script()->setStep(10);
    script()->setInputAmount(1);
    // The cursor's moves timed on the replay's own thread: the last one, as the replay ends, puts
    // the cursor back.
    struct Moves {
        std::mutex mutex;
        QList<qint64> at;
    };
    const auto moves = std::make_shared<Moves>();
    const ReplayRecorder* keys = &m_keys;
    input()->setRefusal([moves, keys](const platform::FakeInput::Event& event) {
        if (event.kind == platform::FakeInput::Kind::MouseMove) {
            std::lock_guard<std::mutex> lock(moves->mutex);
            moves->at << keys->now();
        }
        return false;
    });
    const qint64 started = m_keys.now();
    AutoCheckoutManage::start(QStringLiteral("wx_pay"), kOrder, QStringLiteral("1"));
    QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
    qint64 done = 0;
    {
        std::lock_guard<std::mutex> lock(moves->mutex);
        QCOMPARE(moves->at.size(), 2);
        done = moves->at.last();
    }

    const QList<qint64> presses = m_keys.downTimes('A');
    QCOMPARE(presses.size(), 3);
    QVERIFY2(presses.at(0) - started >= kDelayMs, "the first delay");
    QVERIFY(presses.at(1) - presses.at(0) >= kGapMs);
    QVERIFY(presses.at(2) - presses.at(1) >= kGapMs);
    const QList<qint64> b = m_keys.downTimes('B');
    QCOMPARE(b.size(), 1);
    QVERIFY2(b.first() - presses.at(2) >= 2 * kPeriodMs, "a pause after the key step and the click");
    const QList<qint64> amount = m_keys.downTimes(97);
    QCOMPARE(amount.size(), 1);
    QVERIFY(amount.first() - b.first() >= kPeriodMs);
    QVERIFY2(done - amount.first() < kPeriodMs - 50, "no pause after the last amount");
    QCOMPARE(m_keys.mouse(), (QStringList{QStringLiteral("move 30,40"), QStringLiteral("down"),
                                          QStringLiteral("up"), QStringLiteral("move 11,22")}));
}

// A click with a coordinate below 0 is skipped; one at 0 is made; the cursor comes back.
void TestAutoCheckout::clicks() {
    clickStep(0, -1, 5);
    clickStep(1, 0, 7);
    clickStep(2, 9, -1);
    clickStep(3, 0, 0);
    AutoCheckoutManage::start(QStringLiteral("wx_pay"), kOrder, kPaid);
    QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
    QCOMPARE(m_keys.mouse(),
             (QStringList{QStringLiteral("move 0,7"), QStringLiteral("down"), QStringLiteral("up"),
                          QStringLiteral("move 0,0"), QStringLiteral("down"), QStringLiteral("up"),
                          QStringLiteral("move 11,22")}));
    int x = -1, y = -1;
    QVERIFY(input()->cursorPosition(&x, &y));
    QCOMPARE(QPoint(x, y), QPoint(kCursorX, kCursorY));
    QVERIFY(m_keys.keys().empty());
}

void TestAutoCheckout::modifiers_data() {
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("vk");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("sent");
    QTest::newRow("Enter") << 0 << 13 << 1 << "13v 13^";
    QTest::newRow("Ctrl+P") << 2 << 80 << 1 << "17v 80v 80^ 17^";
    QTest::newRow("Alt+Shift+F5") << 5 << 116 << 1 << "18v 16v 116v 116^ 16^ 18^";
    QTest::newRow("Ctrl+Alt+Shift+Enter") << 7 << 13 << 1 << "18v 17v 16v 13v 13^ 16^ 17^ 18^";
    QTest::newRow("Shift+A twice") << 4 << 65 << 2 << "16v 65v 65^ 16^ 16v 65v 65^ 16^";
    QTest::newRow("no key") << 2 << 0 << 1 << "";
    QTest::newRow("no count") << 0 << 13 << 0 << "";
}

void TestAutoCheckout::modifiers() {
    QFETCH(int, mods);
    QFETCH(int, vk);
    QFETCH(int, count);
    QFETCH(QString, sent);
    keyStep(0, vk, mods, count);
    AutoCheckoutManage::start(QStringLiteral("wx_pay"), kOrder, kPaid);
    QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
    QCOMPARE(m_keys.render(), sent);
}

// ---- the shield, the cursor, the POS ------------------------------------------------------------

void TestAutoCheckout::shield_data() {
    QTest::addColumn<bool>("shieldKeyboard");
    QTest::newRow("shielded") << true;
    QTest::newRow("not shielded") << false;
}

// While a shielded replay runs the cashier's keys are swallowed and the replay's pass; afterwards
// every key passes again.
void TestAutoCheckout::shield() {
    QFETCH(bool, shieldKeyboard);
    shared()->setShieldKeyboard(shieldKeyboard);
    keyStep(0, 'A');
    keyStep(1, 'B');
    m_keys.holdAfterKeyUp('A'); // the cashier types between the replay's two steps
    AutoCheckoutManage::start(QStringLiteral("wx_pay"), kOrder, kPaid);
    QVERIFY(m_keys.waitUntilHeld(kDoneMs));
    QCOMPARE(m_keys.downs(), QList<int>{'A'});
    const bool swallowed = physicalKeySwallowed('Q');
    m_keys.release();
    QCOMPARE(swallowed, shieldKeyboard);
    QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
    QCOMPARE(m_keys.downs(), (QList<int>{'A', 'B'}));
    QTRY_VERIFY(keyboard()->isIdle());
    QStringList passed; // since Q
    for (const platform::KeyboardHookEvent& event : keyboard()->passed())
        passed << QStringLiteral("%1%2%3")
                      .arg(event.dwExtraInfo == platform::kSyntheticKeyMarker ? "" : "physical ")
                      .arg(QChar(event.vkCode))
                      .arg(event.isUp() ? '^' : 'v');
    const QStringList expected =
        shieldKeyboard ? QStringList{"Bv", "B^"} : QStringList{"physical Qv", "physical Q^", "Bv", "B^"};
    QCOMPARE(passed, expected);
    QVERIFY(!physicalKeySwallowed('W'));
}

void TestAutoCheckout::stops_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("another program comes to the front") << false;
    QTest::newRow("the program ends") << true;
}

// A replay that stops half way still turns the shield off and puts the cursor back.
void TestAutoCheckout::stops() {
    QFETCH(bool, cancel);
    shared()->setShieldKeyboard(true);
    if (cancel) {
        // The pause after the click is the longest a script may have: the end of the program
        // comes inside it, and ends it at once.
        script()->setPeriodSecond(10000);
    } else {
        // Another program comes to the front as the click's button goes up.
        input()->setRefusal([this](const platform::FakeInput::Event& event) {
            if (event.kind == platform::FakeInput::Kind::ButtonUp)
                desktop()->setForegroundWindow(m_other);
            return false;
        });
    }
    clickStep(0, 50, 60);
    keyStep(1, 'B');
    AutoCheckoutManage::start(QStringLiteral("wx_pay"), kOrder, kPaid);
    QTRY_VERIFY(m_keys.mouse().contains(QStringLiteral("up")));
    if (cancel)
        AutoCheckoutManage::cancelAll();
    QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
    QCOMPARE(m_keys.downs(), QList<int>());
    QCOMPARE(m_keys.mouse().last(), QStringLiteral("move 11,22"));
    QVERIFY(!physicalKeySwallowed('W'));
    QVERIFY(anyContains(logSince(m_logMark), cancel ? QStringLiteral("replay cancelled")
                                                    : QStringLiteral("stopped before step 2")));
}

void TestAutoCheckout::waitsForTheHandBack_data() {
    QTest::addColumn<QString>("handBack");
    QTest::addColumn<bool>("replayed");
    QTest::newRow("handed back as the replay starts") << "at the start" << true;
    QTest::newRow("handed back within the grace") << "when looked for" << true;
    QTest::newRow("never handed back") << "never" << false;
}

// The program's own window has the foreground when the replay starts; the replay waits for the POS
// (the first delay plus the grace) and sends nothing anywhere else.
void TestAutoCheckout::waitsForTheHandBack() {
    QFETCH(QString, handBack);
    QFETCH(bool, replayed);
    platform::FakeWindow own;
    own.processId = QCoreApplication::applicationPid();
    const platform::WindowHandle ownWindow = desktop()->addWindow(own);
    QVERIFY(desktop()->setForegroundWindow(ownWindow));
    script()->setDelayMillisecond(100);
    keyStep(0, 'A');
    if (handBack != QLatin1String("never")) {
        // However late the hand-back comes on a loaded machine, it is within the grace.
        AutoCheckoutTimings timings = m_timings;
        timings.handBackGraceMs = kDoneMs;
        AutoCheckoutTimings::set(timings);
    }
    if (handBack == QLatin1String("when looked for")) {
        // The POS comes back once the replay, past its first delay, found the program's window.
        const QThread* gui = QThread::currentThread();
        desktop()->setForegroundWatch([this, gui, ownWindow](platform::WindowHandle answer) {
            if (QThread::currentThread() != gui && answer == ownWindow)
                desktop()->setForegroundWindow(m_pos);
        });
    }
    AutoCheckoutManage::start(QStringLiteral("wx_pay"), kOrder, kPaid);
    if (handBack == QLatin1String("at the start"))
        QVERIFY(desktop()->setForegroundWindow(m_pos));
    QTRY_VERIFY_WITH_TIMEOUT(AutoCheckoutManage::waitForDone(0), kDoneMs);
    QCOMPARE(m_keys.downs(), replayed ? QList<int>{'A'} : QList<int>());
    if (!replayed)
        QVERIFY(anyContains(logSince(m_logMark), QStringLiteral("stopped before step 1")));
}

// A second payment closed while the first replay runs waits for it.
void TestAutoCheckout::oneReplayAtATime() {
    script()->setPeriodSecond(50);
    keyStep(0, 'A', 0, 2);
    keyStep(1, 'B');
    const int cash = SettingAutoCheckout::TenderCash;
    script(cash)->setPeriodSecond(50);
    keyStep(0, 'C', 0, 2, cash);
    keyStep(1, 'D', 0, 1, cash);
    AutoCheckoutManage::start(QStringLiteral("wx_pay"), kOrder, kPaid);
    AutoCheckoutManage::start(QStringLiteral("cash"), kOrder, kPaid);
    QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
    QCOMPARE(m_keys.downs(), (QList<int>{'A', 'A', 'B', 'C', 'C', 'D'}));
}

// The replay works on the copy taken when it was queued: the settings page replacing the shared
// settings and logout clearing the cache meanwhile change nothing of it.
void TestAutoCheckout::outlivesTheSettings() {
    keyStep(0, 'A');
    keyStep(1, 'B');
    clickStep(2, 3, 4);
    script()->setStep(10);
    m_keys.holdAfterKeyUp('A');
    AutoCheckoutManage::start(QStringLiteral("wx_pay"), kOrder, kPaid);
    QVERIFY(m_keys.waitUntilHeld(kDoneMs));
    QCOMPARE(m_keys.downs(), QList<int>{'A'});
    CacheManage* cache = CacheManage::getInstance();
    delete cache->settingAutoCheckout.data();
    cache->settingAutoCheckout = new SettingAutoCheckout();
    cache->closeAll();
    m_keys.release();
    QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
    QCOMPARE(m_keys.downs(), QList<int>{'A'} << 'B' << kOrderKeys);
    QVERIFY(m_keys.mouse().contains(QStringLiteral("move 3,4")));
}

// Nothing is queued without synthetic input or without a known POS window; an empty amount types
// nothing. Each is logged.
void TestAutoCheckout::nothingToSendIsLogged() {
    script()->setStep(0);
    keyStep(1, 'A');
    input()->setAvailable(false);
    AutoCheckoutManage::start(QStringLiteral("wx_pay"), kOrder, kPaid);
    input()->setAvailable(true);
    KvUiManage::getInstance()->foreignWindow = 0;
    AutoCheckoutManage::start(QStringLiteral("wx_pay"), kOrder, kPaid);
    KvUiManage::getInstance()->foreignWindow = m_pos;
    AutoCheckoutManage::start(QStringLiteral("wx_pay"), QString(), kPaid);
    QVERIFY(AutoCheckoutManage::waitForDone(kDoneMs));
    QCOMPARE(m_keys.downs(), QList<int>{'A'});
    const QStringList lines = logSince(m_logMark);
    QVERIFY(anyContains(lines, QStringLiteral("this system takes no synthetic input")));
    QVERIFY(anyContains(lines, QStringLiteral("the POS window is not known")));
    QVERIFY(anyContains(lines, QStringLiteral("the amount is empty")));
}

QTEST_MAIN(TestAutoCheckout)
#include "tst_autocheckout.moc"
