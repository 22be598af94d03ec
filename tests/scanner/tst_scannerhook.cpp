#include "KeyScript.h"
#include "KeyboardUtil.h"
#include "TempProgramDir.h"
#include "platform/Input.h"
#include "platform/fake/FakeInput.h"
#include "platform/fake/FakeKeyboardHookSource.h"
#include "scanner/ClickSpacing.h"
#include "scanner/ScannerHook.h"
#include "scanner/StoppedHook.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Two payment channels as the caller would supply their patterns.
const QList<QString> kPatterns = {QStringLiteral("1[0-5]\\d{16}"), QStringLiteral("(2[5-9]|30)\\d{14,22}")};
const QString kFirstChannelCode = QStringLiteral("134567890123456789");
const QString kSecondChannelCode = QStringLiteral("284567890123456789");
// Long enough that a burst pushed in one go never meets it in real time; the scripts' pauses
// are event-time pauses well beyond it.
constexpr long kDelayInput = 400;
// After a click sent again, the time after which a window can no longer take the hand's next click
// of its button, made apart, for a double click (the fake system's double-click time is 500 ms).
constexpr int kClicksApartMs = 500 + int(ClickSpacing::kMarginMs) + 10;

// The codes handed to the callback, with the threads they arrived on.
class CodeRecorder {
public:
    std::function<void(int, QString)> callback() {
        return [this](int kind, QString code) {
            QMutexLocker locker(&m_mutex);
            m_codes.append(QString::number(kind) + ':' + code);
            m_threads.append(QThread::currentThread());
        };
    }
    QStringList codes() const {
        QMutexLocker locker(&m_mutex);
        QStringList sorted = m_codes;
        sorted.sort();
        return sorted;
    }
    QList<QThread*> threads() const {
        QMutexLocker locker(&m_mutex);
        return m_threads;
    }
    void clear() {
        QMutexLocker locker(&m_mutex);
        m_codes.clear();
        m_threads.clear();
    }
    void remove(const QString& code) {
        QMutexLocker locker(&m_mutex);
        const int at = m_codes.indexOf(code);
        if (at >= 0) {
            m_codes.removeAt(at);
            m_threads.removeAt(at);
        }
    }

private:
    mutable QMutex m_mutex;
    QStringList m_codes;
    QList<QThread*> m_threads;
};

// "6" typed, and 1.5 s later a burst of code with the mouse used after its digit `at`: each key
// followed by the pause given, but the one before the mouse, whose pause the mouse takes (with the
// script's step the same as the pause, the keys come two steps apart).
QString paced(const QString& code, int at, const QString& mouse, int pauseMs) {
    QString script = QStringLiteral("6+1500 ");
    const QString pause = QStringLiteral("+%1 ").arg(pauseMs);
    for (int i = 0; i < code.size(); ++i)
        script += code.at(i) + (i + 1 == at ? mouse : pause);
    return script + "#";
}

// What the scanner reported at levels the program's log never writes (it writes info, critical
// and fatal lines only), and everything it reported.
struct ScannerReports {
    QMutex mutex;
    QStringList unlogged;
    QStringList all;
};
ScannerReports& scannerReports() {
    static ScannerReports reports;
    return reports;
}
QtMessageHandler g_previousHandler = nullptr;
void recordScannerReport(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("scanner")) || message.startsWith(QLatin1String("ScannerHook"))) {
        ScannerReports& reports = scannerReports();
        QMutexLocker locker(&reports.mutex);
        reports.all.append(message);
        if (type == QtDebugMsg || type == QtWarningMsg)
            reports.unlogged.append(message);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

QStringList kindZero(const QStringList& codes) {
    QStringList result;
    for (const QString& code : codes)
        result.append(QStringLiteral("0:") + code);
    result.sort();
    return result;
}

} // namespace

class TestScannerHook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void burstsAndTyping_data();
    void burstsAndTyping();
    void silenceGivesBackHeldDigits();
    void everyHeldDigitComesBack();
    void keysTypedWhileGivenBackKeysAreOnTheirWay();
    void keysThatNeverComeBackStopHoldingOthersBack();
    void syntheticKeysPass();
    void shieldSwallowsPhysicalKeys();
    void codesArriveOnTheScannersOwnThread();
    void codeDoesNotWaitForABusyPool();
    void startStopRestart();
    void keysHeardSinceTheLastCheck();
    void installFailure();
    void keysHeldAtAStopAreGivenBack_data();
    void keysHeldAtAStopAreGivenBack();
    void clicksKeepTheirPlace_data();
    void clicksKeepTheirPlace();
    void clickWhileGivenBackKeysAreOnTheirWay();
    void mouseInsideABurstLeavesItACode_data();
    void mouseInsideABurstLeavesItACode();
    void aClickAfterTypingWaitsForTheSilence();
    void aHeldDigitKeyKeepsItsClickInLine();
    void dragRightAfterTyping_data();
    void dragRightAfterTyping();
    void aDragBegunWhileItsPressWaitsRunsFromThePressToTheRelease();
    void aDragBegunAtOnceAfterTypingMovesBetweenItsPressAndItsRelease_data();
    void aDragBegunAtOnceAfterTypingMovesBetweenItsPressAndItsRelease();
    void aClickAfterKeysGivenBackLetsTheWindowDrawThem();
    void aClickJustAfterTheSilenceLetsTheWindowDrawTheKeys_data();
    void aClickJustAfterTheSilenceLetsTheWindowDrawTheKeys();
    void aRefusedReleaseIsSentAgainUntilItGoes();
    void anOwedReleaseOutlivesAPressOfItsButtonThatNeverWent();
    void aReleaseOwedAtAStopGoesSoonUnlessTheHandUsedItsButton_data();
    void aReleaseOwedAtAStopGoesSoonUnlessTheHandUsedItsButton();
    void aReleaseStaysBehindItsPressAcrossAReinstall();
    void theHandsClickAsAStopGivesBackSettlesTheReleaseOwed();
    void whatAStopGivesBackIsNeverTakenForLost();
    void anOwedReleaseIsGivenUpWhenTheHookCannotSeeTheMouse();
    void anOwedReleaseNeverFollowsTheHandsClickUnseen_data();
    void anOwedReleaseNeverFollowsTheHandsClickUnseen();
    void aStopTheHooksThreadDoesNotGetToGivesBackAllTheSame();
    void anExpiryBesideAFreshPressKeepsItsRelease();
    void sentClicksKeepTheHandsTimes_data();
    void sentClicksKeepTheHandsTimes();
    void aClickHeldBehindADigitNeverMakesADoubleClickWithTheNext_data();
    void aClickHeldBehindADigitNeverMakesADoubleClickWithTheNext();
    void aPressKeepsItsGapAcrossAStop();
    void aSteadyPaceOfClicksIsNeverHeldEverLonger();
    void eventsThatNeverComeBackAreForgottenOneByOne_data();
    void eventsThatNeverComeBackAreForgottenOneByOne();
    void aPressNeverSentTakesItsReleaseWithIt();
    void aFailedInstallGivesBackWhatWasHeld();
    void aClickIsSentHoweverLongItWaitedUnlessTheHookWent();
    void aBurstNotJudgedByTheStopIsDropped();
    void aHeldMouseEventNeverWaitsBeyondItsLimit();
    void theLimitKeepsTheHandsGap();
    void eventsThatComeInsideASendWaitTheirTurn_data();
    void eventsThatComeInsideASendWaitTheirTurn();
    void mouseHookDroppedAloneIsNoticedAndRenewed();
    void whatIsPushedWhileTheHooksThreadIsBusyHasArrivedWhenThePushReturns();

private:
    void push(const QString& script, std::uint32_t startTime = 1000, std::uint32_t step = 3);
    // Events sent into the input stream that stay on their way until handed back.
    struct OnTheirWay;
    // The sinks share it: it outlives a test that fails while events are still being sent.
    std::shared_ptr<OnTheirWay> holdSentEvents(bool keys, bool mouse);
    // Every key and mouse event the windows received, in order.
    QString received() const;
    // A physical left button event or move at (x, kMouseY).
    void pushMouseAt(std::uint32_t message, int x, std::uint32_t time);
    // The mouse events the windows received, each with its x: "v300" a press, "~260" a move,
    // "^240" a release of the left button.
    QString mousePath() const;
    // While set, the fake system refuses the left button's presses sent again, or the releases
    // (of the left button, unless told another).
    struct Refusals;
    std::shared_ptr<Refusals> refuseSentButtons();
    // "12" typed, a right click whose release the system refuses, "A": the release is owed.
    void oweARightRelease(std::shared_ptr<Refusals>* refusals);
    void armHook();
    void settleCodes();

    TempProgramDir m_programDir;
    platform::FakeKeyboardHookSource* m_source = nullptr;
    platform::FakeInput* m_input = nullptr;
    CodeRecorder m_recorder;
};

void TestScannerHook::initTestCase() {
    g_previousHandler = qInstallMessageHandler(&recordScannerReport);
    auto source = std::make_unique<platform::FakeKeyboardHookSource>();
    auto input = std::make_unique<platform::FakeInput>();
    m_source = source.get();
    m_input = input.get();
    platform::installKeyboardHookSource(std::move(source));
    platform::installInput(std::move(input));
}

void TestScannerHook::armHook() {
    ScannerHook* hook = ScannerHook::getInstance();
    hook->setMatchString(kPatterns);
    hook->setCallback(m_recorder.callback());
    hook->setDelayInputTime(kDelayInput);
    QVERIFY(hook->Start());
}

void TestScannerHook::init() {
    // Synthetic keys and mouse events enter the same stream as physical ones, as on the real system.
    m_input->setKeySink(
        [source = m_source](const platform::KeyboardHookEvent& event) { source->push(event); });
    m_input->setMouseSink(
        [source = m_source](const platform::MouseHookEvent& event) { source->pushMouse(event); });
    m_source->setInstallFails(false);
    m_source->setRemoveFails(false);
    m_source->setMouseInstallFails(false);
    armHook();
}

void TestScannerHook::cleanup() {
    // A test's sinks may point at its own locals.
    m_input->setKeySink(nullptr);
    m_input->setMouseSink(nullptr);
    m_input->setRefusal(nullptr);
    m_input->setDoubleClickTimeMs(500);
    platform::MouseHookEvent right;
    right.message = platform::mousemsg::RightButtonUp;
    m_input->setButtonState(right, platform::ButtonState::Unknown);
    delete ScannerHook::getInstance();
    QThreadPool::globalInstance()->waitForDone();
    QTRY_VERIFY(m_source->isIdle());
    m_source->clearRecords();
    m_input->clear();
    m_recorder.clear();
    // What the scanner reports reaches the program's log.
    QStringList unlogged;
    {
        ScannerReports& reports = scannerReports();
        QMutexLocker locker(&reports.mutex);
        unlogged.swap(reports.unlogged);
        reports.all.clear();
    }
    QVERIFY2(unlogged.isEmpty(), qPrintable(unlogged.join(QStringLiteral(" | "))));
}

// Bursts are judged and their codes handed on in order: once a last code of its own has arrived,
// every burst pushed before it has been judged and its code handed on.
void TestScannerHook::settleCodes() {
    const QString last(20, QLatin1Char('0'));
    ScannerHook* hook = ScannerHook::getInstance();
    hook->setShieldEntityInput(false);
    hook->setDelayOutputTime(ScannerCodes::kDefaultDelayOutputMs);
    hook->setMatchString({last});
    push(last + "#", 900000);
    QTRY_VERIFY(m_recorder.codes().contains("0:" + last));
    m_recorder.remove("0:" + last);
}

void TestScannerHook::push(const QString& script, std::uint32_t startTime, std::uint32_t step) {
    for (const keyscript::Step& event : keyscript::parseSteps(script, startTime, step)) {
        if (event.isMouse)
            m_source->pushMouse(event.mouse);
        else
            m_source->push(event.key);
    }
}

struct TestScannerHook::OnTheirWay {
    QMutex mutex;
    std::vector<keyscript::Step> events;
    std::size_t size() {
        QMutexLocker locker(&mutex);
        return events.size();
    }
    // They come back through the hook, in the order they were sent.
    // What was sent, in the script form.
    QString rendered() {
        QMutexLocker locker(&mutex);
        return keyscript::render(events);
    }
    void arrive(platform::FakeKeyboardHookSource* source) {
        std::vector<keyscript::Step> arriving;
        {
            QMutexLocker locker(&mutex);
            arriving.swap(events);
        }
        for (const keyscript::Step& step : arriving) {
            if (step.isMouse)
                source->pushMouse(step.mouse);
            else
                source->push(step.key);
        }
    }
};

std::shared_ptr<TestScannerHook::OnTheirWay> TestScannerHook::holdSentEvents(bool keys, bool mouse) {
    auto onTheirWay = std::make_shared<OnTheirWay>();
    if (keys) {
        m_input->setKeySink([onTheirWay](const platform::KeyboardHookEvent& event) {
            keyscript::Step step;
            step.key = event;
            QMutexLocker locker(&onTheirWay->mutex);
            onTheirWay->events.push_back(step);
        });
    }
    if (mouse) {
        m_input->setMouseSink([onTheirWay](const platform::MouseHookEvent& event) {
            keyscript::Step step;
            step.isMouse = true;
            step.mouse = event;
            QMutexLocker locker(&onTheirWay->mutex);
            onTheirWay->events.push_back(step);
        });
    }
    return onTheirWay;
}

QString TestScannerHook::received() const {
    std::vector<keyscript::Step> passed;
    for (const platform::FakeKeyboardHookSource::Delivery& delivery : m_source->deliveries()) {
        if (delivery.swallowed)
            continue;
        keyscript::Step step;
        step.isMouse = delivery.isMouse;
        step.key = delivery.event;
        step.mouse = delivery.mouse;
        passed.push_back(step);
    }
    return keyscript::render(passed);
}

void TestScannerHook::pushMouseAt(std::uint32_t message, int x, std::uint32_t time) {
    platform::MouseHookEvent event;
    event.message = message;
    event.x = x;
    event.y = keyscript::kMouseY;
    event.time = time;
    m_source->pushMouse(event);
}

QString TestScannerHook::mousePath() const {
    QStringList path;
    for (const platform::FakeKeyboardHookSource::Delivery& delivery : m_source->deliveries()) {
        if (!delivery.isMouse || delivery.swallowed)
            continue;
        const std::uint32_t message = delivery.mouse.message;
        const char* kind = message == platform::mousemsg::Move             ? "~"
                           : message == platform::mousemsg::LeftButtonDown ? "v"
                           : message == platform::mousemsg::LeftButtonUp   ? "^"
                                                                           : "?";
        path.append(kind + QString::number(delivery.mouse.x));
    }
    return path.join(' ');
}

struct TestScannerHook::Refusals {
    std::atomic<bool> presses{false};
    std::atomic<bool> releases{false};
    std::atomic<std::uint32_t> releaseMessage{platform::mousemsg::LeftButtonUp};
};

std::shared_ptr<TestScannerHook::Refusals> TestScannerHook::refuseSentButtons() {
    auto refusals = std::make_shared<Refusals>();
    m_input->setRefusal([refusals](const platform::FakeInput::Event& event) {
        if (event.kind != platform::FakeInput::Kind::HookedMouse)
            return false;
        if (event.mouseMessage == platform::mousemsg::LeftButtonDown)
            return refusals->presses.load();
        return event.mouseMessage == refusals->releaseMessage && refusals->releases.load();
    });
    return refusals;
}

void TestScannerHook::oweARightRelease(std::shared_ptr<Refusals>* refusals) {
    *refusals = refuseSentButtons();
    (*refusals)->releaseMessage = platform::mousemsg::RightButtonUp;
    (*refusals)->releases = true;
    push("12&A", 1000, 10);
    QTRY_COMPARE(received(), QStringLiteral("12&vA"));
}

void TestScannerHook::burstsAndTyping_data() {
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("delayOutput");
    QTest::addColumn<QString>("pos");       // what the foreground program receives
    QTest::addColumn<QStringList>("codes"); // what the callback receives

    const QStringList patterns = kPatterns;
    const QString first = kFirstChannelCode;
    const QString second = kSecondChannelCode;
    const QStringList none;
    const int output = 5000;

    QTest::newRow("first channel's code") << patterns << first + "#" << output << "" << QStringList{first};
    QTest::newRow("second channel's code") << patterns << second + "#" << output << "" << QStringList{second};
    QTest::newRow("no patterns set") << none << first + "#" << output << first + "#" << none;
    QTest::newRow("no pattern matches") << patterns << "999999#" << output << "999999#" << none;
    QTest::newRow("invalid patterns never match")
        << QStringList{"(", "[0-9"} << first + "#" << output << first + "#" << none;
    QTest::newRow("a pattern must match in full")
        << QStringList{"1345"} << first + "#" << output << first + "#" << none;
    QTest::newRow("two bursts") << patterns << first + "#+500 " + second + "#" << output << ""
                                << QStringList{first, second};
    QTest::newRow("slow typing") << patterns << "1+1000 2+1000 3" << output << "123" << none;
    QTest::newRow("digits then a letter") << patterns << "12A" << output << "12A" << none;
    QTest::newRow("Enter with nothing held") << patterns << "#" << output << "#" << none;
    QTest::newRow("Enter after a pause") << patterns << "12+1000#" << output << "12#" << none;
    QTest::newRow("keypad digits are not held") << patterns << "n1n2#" << output << "n1n2#" << none;
    QTest::newRow("burst longer than the output delay")
        << patterns << first + "#" << 20 << first + "#" << none;
    QTest::newRow("typing right after a burst")
        << patterns << first + "#AB+1000 12" << output << "AB12" << QStringList{first};
    QTest::newRow("typing right after a burst that is no code")
        << patterns << "999999#AB" << output << "999999#AB" << none;
    QTest::newRow("typing between a burst that is no code and a code")
        << patterns << "999999#A" + first + "#B12C" << output << "999999#AB12C" << QStringList{first};
    QTest::newRow("typing right before a burst")
        << patterns << "5+1000 " + first + "#" << output << "5" << QStringList{first};
    QTest::newRow("letter inside a burst")
        << patterns << "1345A67890123456789#" << output << "1345A67890123456789#" << none;
    QTest::newRow("overlapping keys keep their order")
        << patterns << "1v2v1^Av2^A^" << output << "1v2v1^Av2^A^" << none;
    QTest::newRow("only key-downs are digits")
        << QStringList{"12"} << "1v2v1^2^#" << output << "" << QStringList{"12"};
    QTest::newRow("burst of key-ups only") << QStringList{".*"} << "1^2^#" << output << "1^2^#" << none;
}

// Each script ends with a letter, which gives back anything still held; what the foreground
// program receives is then complete once every burst has been judged, without waiting for a
// silence.
void TestScannerHook::burstsAndTyping() {
    QFETCH(QStringList, patterns);
    QFETCH(QString, script);
    QFETCH(int, delayOutput);
    QFETCH(QString, pos);
    QFETCH(QStringList, codes);

    ScannerHook* hook = ScannerHook::getInstance();
    hook->setMatchString(patterns);
    hook->setDelayOutputTime(delayOutput);
    push(script + "Z");

    settleCodes();
    QTRY_COMPARE(received(), pos + "Z");
    QCOMPARE(m_recorder.codes(), kindZero(codes));
}

void TestScannerHook::silenceGivesBackHeldDigits() {
    ScannerHook::getInstance()->setDelayInputTime(30);
    push("12");
    QVERIFY(m_source->passed().empty()); // held while a burst may follow
    QTRY_COMPARE(received(), QStringLiteral("12"));
    QVERIFY(keyscript::allSynthetic(m_source->passed()));
    QCOMPARE(m_input->events().size(), std::size_t(4));
}

// A digit held after a quiet keyboard must always come back; no wake-up of the worker is lost.
void TestScannerHook::everyHeldDigitComesBack() {
    ScannerHook::getInstance()->setDelayInputTime(10);
    QString expected;
    for (int i = 0; i < 20; ++i) {
        const QString digit = QString::number(i % 10);
        push(digit, 1000 + std::uint32_t(i) * 5000);
        expected += digit;
        QTRY_COMPARE_WITH_TIMEOUT(received(), expected, 2000);
    }
}

// Given-back keys enter the input stream behind keys already waiting for the hook. Keys that
// arrive while ours are still on their way must not overtake them.
void TestScannerHook::keysTypedWhileGivenBackKeysAreOnTheirWay() {
    std::vector<platform::KeyboardHookEvent> onTheirWay;
    m_input->setKeySink(
        [&onTheirWay](const platform::KeyboardHookEvent& event) { onTheirWay.push_back(event); });
    push("12A");
    push("B", 2000);
    QCOMPARE(received(), QString()); // nothing overtook the given-back keys

    for (const platform::KeyboardHookEvent& event : onTheirWay)
        m_source->push(event);
    QCOMPARE(received(), QStringLiteral("12AB"));
    QVERIFY(keyscript::allSynthetic(m_source->passed()));

    push("C", 3000); // all ours came back: keys pass unchanged again
    QCOMPARE(received(), QStringLiteral("12ABC"));
    QCOMPARE(m_source->passed().back().dwExtraInfo, std::uintptr_t(0));
}

void TestScannerHook::keysThatNeverComeBackStopHoldingOthersBack() {
    m_input->setKeySink([](const platform::KeyboardHookEvent&) {}); // another hook takes them
    push("1A");
    QTest::qWait(int(ScannerCodes::kInFlightExpiryMs) + 50);
    push("B", 5000);
    QCOMPARE(received(), QStringLiteral("B"));
    QCOMPARE(m_source->passed().back().dwExtraInfo, std::uintptr_t(0));
}

void TestScannerHook::syntheticKeysPass() {
    QVERIFY(KeyboardUtil::PressKey('1'));
    QCOMPARE(received(), QStringLiteral("1")); // passed at once, never held

    for (QChar c : kFirstChannelCode)
        KeyboardUtil::PressKey(c.unicode());
    KeyboardUtil::PressKey(0x0D);
    QTRY_VERIFY(m_source->isIdle());
    QCOMPARE(received(), "1" + kFirstChannelCode + "#");
    for (const auto& delivery : m_source->deliveries())
        QVERIFY(!delivery.swallowed);
    settleCodes();
    QVERIFY(m_recorder.codes().isEmpty());
}

void TestScannerHook::shieldSwallowsPhysicalKeys() {
    ScannerHook* hook = ScannerHook::getInstance();
    hook->setShieldEntityInput(true);
    push(kFirstChannelCode + "#A");
    QVERIFY(KeyboardUtil::PressKey('B'));
    QTRY_VERIFY(m_source->isIdle());
    QCOMPARE(received(), QStringLiteral("B"));
    QVERIFY(keyscript::allSynthetic(m_source->passed()));
    settleCodes();
    QVERIFY(m_recorder.codes().isEmpty());
    hook->setMatchString(kPatterns);

    hook->setShieldEntityInput(false);
    push(kFirstChannelCode + "#", 9000);
    QTRY_COMPARE(m_recorder.codes(), kindZero({kFirstChannelCode}));
    QCOMPARE(received(), QStringLiteral("B"));
}

void TestScannerHook::codesArriveOnTheScannersOwnThread() {
    push(kSecondChannelCode + "#");
    push(kFirstChannelCode + "#", 9000);
    QTRY_COMPARE(m_recorder.codes().size(), 2);
    const QList<QThread*> threads = m_recorder.threads();
    QVERIFY(threads.at(0) != QThread::currentThread());
    QCOMPARE(threads.at(1), threads.at(0)); // one thread for the life of the hook
}

// Service requests may hold every thread of the global pool for up to 30 s; a scanned code
// still arrives at once, and the hook hands it on without waiting for the callback.
void TestScannerHook::codeDoesNotWaitForABusyPool() {
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore poolReleased;
    for (int i = 0; i < pool->maxThreadCount() + 2; ++i)
        pool->start([&poolReleased] { poolReleased.acquire(); });

    QSemaphore callbackEntered;
    QSemaphore callbackReleased;
    ScannerHook::getInstance()->setCallback([&](int, QString code) {
        m_recorder.callback()(0, code);
        callbackEntered.release();
        callbackReleased.acquire();
    });
    QElapsedTimer timer;
    timer.start();
    push(kFirstChannelCode + "#"); // returns while the callback is still held
    // The pool stays busy until after the wait: a code that waited for it would never arrive.
    const bool arrived = callbackEntered.tryAcquire(1, 30000);
    const qint64 elapsed = timer.elapsed();
    callbackReleased.release();
    poolReleased.release(pool->maxThreadCount() + 2);
    pool->waitForDone();
    ScannerHook::getInstance()->setCallback(m_recorder.callback());
    QVERIFY2(arrived, qPrintable(QString::number(elapsed)));
    QCOMPARE(m_recorder.codes(), kindZero({kFirstChannelCode}));
    QCOMPARE(received(), QString()); // every key swallowed
}

void TestScannerHook::startStopRestart() {
    ScannerHook* hook = ScannerHook::getInstance();
    const int installs = m_source->installCount();

    QVERIFY(hook->Stop());
    QVERIFY(!hook->isStarted());
    QVERIFY(!m_source->isInstalled());
    QVERIFY(hook->Stop()); // nothing installed
    push("12");
    QCOMPARE(received(), QStringLiteral("12"));
    QVERIFY(!keyscript::allSynthetic(m_source->passed())); // passed unhooked, not given back

    QVERIFY(hook->Start());
    QVERIFY(hook->Start()); // replaces the installed hook
    QCOMPARE(m_source->installCount(), installs + 2);
    QVERIFY(hook->isStarted());
    push(kFirstChannelCode + "#", 9000); // patterns and callback survive the restart
    QTRY_COMPARE(m_recorder.codes(), kindZero({kFirstChannelCode}));
    QCOMPARE(received(), QStringLiteral("12"));

    // A hook the system does not let go of stays, and a later Stop tries again.
    m_source->setRemoveFails(true);
    QVERIFY(!hook->Stop());
    QVERIFY(hook->isStarted());
    QVERIFY(m_source->isInstalled());
    m_source->setRemoveFails(false);
    QVERIFY(hook->Stop());
    QVERIFY(!hook->isStarted());
}

// Whether the hook heard a key since the last check, asked of nothing but the hook: the system
// drops a hook without a word, after which it hears nothing, and Start arms it again.
void TestScannerHook::keysHeardSinceTheLastCheck() {
    ScannerHook* hook = ScannerHook::getInstance();
    QVERIFY(!hook->checkKeysReceived()); // nothing since Start
    push("A");
    QVERIFY(hook->checkKeysReceived());
    QVERIFY(!hook->checkKeysReceived()); // counted afresh

    m_source->setDropped(true);
    QVERIFY(hook->isStarted()); // as far as the program can tell
    push(kFirstChannelCode + "#", 9000);
    QCOMPARE(received(), QStringLiteral("A") + kFirstChannelCode + "#"); // no longer seen by the hook
    QVERIFY(!hook->checkKeysReceived());

    QVERIFY(hook->Start());
    push(kSecondChannelCode + "#", 20000);
    QTRY_COMPARE(m_recorder.codes(), kindZero({kSecondChannelCode}));
    QVERIFY(hook->checkKeysReceived());
    QVERIFY(m_input->events().empty()); // nothing was typed to find out
    QVERIFY(hook->Stop());
    push("B", 30000);
    QVERIFY(!hook->checkKeysReceived());
}

void TestScannerHook::installFailure() {
    ScannerHook* hook = ScannerHook::getInstance();
    QVERIFY(hook->Stop());
    m_source->setInstallFails(true);
    QVERIFY(!hook->Start());
    QVERIFY(!hook->isStarted());
    push(kFirstChannelCode + "#");
    QCOMPARE(received(), kFirstChannelCode + "#"); // nothing is held
    QVERIFY(hook->Stop());

    m_source->setInstallFails(false);
    QVERIFY(hook->Start());
}

// Keys held when the hook goes (Stop at logout or a scan-settings change, or the hook deleted at
// exit) are given back then, not kept for a later Start; a finished burst still being judged is
// judged first.
void TestScannerHook::keysHeldAtAStopAreGivenBack_data() {
    QTest::addColumn<bool>("destroy");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("pos");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("Stop, digits held") << false << "12"
                                       << "12" << QStringList();
    QTest::newRow("deleted, digits held") << true << "12"
                                          << "12" << QStringList();
    QTest::newRow("Stop, a code being judged, digits after it") << false << kFirstChannelCode + "#34"
                                                                << "34" << QStringList{kFirstChannelCode};
}
void TestScannerHook::keysHeldAtAStopAreGivenBack() {
    QFETCH(bool, destroy);
    QFETCH(QString, script);
    QFETCH(QString, pos);
    QFETCH(QStringList, codes);
    ScannerHook* hook = ScannerHook::getInstance();
    hook->setDelayInputTime(60000); // no silence ends the run meanwhile
    push(script);
    if (destroy) {
        delete hook;
    } else {
        QVERIFY(hook->Stop());
    }
    QCOMPARE(received(), pos);
    QVERIFY(keyscript::allSynthetic(m_source->passed()));
    QTRY_COMPARE(m_recorder.codes(), kindZero(codes));
    push("5", 9000);
    QCOMPARE(received(), pos + "5"); // no hook: passes at once

    armHook();
    push(kSecondChannelCode + "#", 20000);
    QTRY_COMPARE(m_recorder.codes(), kindZero(codes + QStringList{kSecondChannelCode}));
    QCOMPARE(received(), pos + "5");
}

// A click must not overtake digits still held: "12.50" typed and the pay button clicked at once
// charged 12.00, and the "50" landed in whatever window the click opened. A mouse button ends a
// held run as another key does, and reaches its window after the keys given back, at its own point.
void TestScannerHook::clicksKeepTheirPlace_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("windows"); // what the windows receive, in order
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("clickSentAgain");

    const QStringList none;
    QTest::newRow("click right after digits") << "12A50@"
                                              << "12A50@" << none << true;
    QTest::newRow("button down and up apart") << "34@v+5 @^"
                                              << "34@" << none << true;
    QTest::newRow("click with nothing held") << "A@"
                                             << "A@" << none << false;
    QTest::newRow("wheel right after digits") << "12%"
                                              << "12%" << none << true;
    QTest::newRow("moves pass and end nothing") << "12~A"
                                                << "~12A" << none << false;
    QTest::newRow("click while a code is judged") << kFirstChannelCode + "#@"
                                                  << "@" << QStringList{kFirstChannelCode} << true;
    QTest::newRow("click while a burst that is no code is judged") << "999999#@"
                                                                   << "999999#@" << none << true;
    QTest::newRow("digits typed after the click join the held run") << "12@34A"
                                                                    << "12@34A" << none << true;
}
void TestScannerHook::clicksKeepTheirPlace() {
    QFETCH(QString, script);
    QFETCH(QString, windows);
    QFETCH(QStringList, codes);
    QFETCH(bool, clickSentAgain);

    // Each row's place of the click holds however slowly the script is pushed: no silence ends
    // the held digits (the letters end them), and a burst's verdict comes only after the script.
    ScannerHook* hook = ScannerHook::getInstance();
    hook->setDelayInputTime(60000);
    hook->holdVerdictsForTesting(true);
    push(script + "Z");
    hook->holdVerdictsForTesting(false);
    settleCodes();
    QTRY_COMPARE(received(), windows + "Z");
    QCOMPARE(m_recorder.codes(), kindZero(codes));

    // A click sent again lands where it was made, with the program's marker.
    bool sentAgain = false;
    for (const platform::FakeInput::Event& event : m_input->events()) {
        if (event.kind != platform::FakeInput::Kind::HookedMouse)
            continue;
        sentAgain = true;
        QCOMPARE(event.x, keyscript::kMouseX);
        QCOMPARE(event.y, keyscript::kMouseY);
        QCOMPARE(event.extraInfo, platform::kSyntheticKeyMarker);
    }
    QCOMPARE(sentAgain, clickSentAgain);
}

// The button's release comes while the press sent again is still on its way: it must not
// overtake the press (the window would see the release first and no click).
void TestScannerHook::clickWhileGivenBackKeysAreOnTheirWay() {
    const std::shared_ptr<OnTheirWay> onTheirWay = holdSentEvents(true, true);
    push("12@vA");
    push("@^", 2000);
    QTRY_COMPARE(onTheirWay->size(), std::size_t(8));
    QCOMPARE(received(), QString()); // the release waits too

    onTheirWay->arrive(m_source);
    QCOMPARE(received(), QStringLiteral("12@vA@^"));
    m_input->setMouseSink(nullptr);
    QTest::qWait(kClicksApartMs); // the window drew the keys sent, and takes no double click
    push("@", 3000);              // all ours came back: clicks pass unchanged again
    QCOMPARE(received(), QStringLiteral("12@vA@^@"));
    QCOMPARE(onTheirWay->size(), std::size_t(0));
}

// A mouse event never changes what a burst is judged to be: a click, a wheel notch or another
// button inside a scanner's burst waits at its place and reaches its window after the verdict (a
// code stays a code; the digits had gone into the amount field and "613456" was charged), however
// slowly the scanner types within the delay input time, and whatever the hand's pauses do to the
// keys' pace. Inside a run that is typing, it reaches its window after the keys given back.
void TestScannerHook::mouseInsideABurstLeavesItACode_data() {
    QTest::addColumn<int>("delayInput");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("step");        // ms between events
    QTest::addColumn<QString>("windows"); // what the windows receive, in order
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("delayOutput");

    const QStringList code{kFirstChannelCode};
    const QStringList none;
    const QString clickAfterTheNinth = QStringLiteral("6+1500 134567890@123456789#");
    QTest::newRow("a click between the 9th and 10th digit, delay 150")
        << 150 << clickAfterTheNinth << 10 << "6@" << code << 5000;
    QTest::newRow("a click between the 9th and 10th digit, delay 1000")
        << 1000 << clickAfterTheNinth << 10 << "6@" << code << 5000;
    QTest::newRow("a wheel notch inside a burst")
        << 150 << "6+1500 13456789%0123456789#" << 10 << "6%" << code << 5000;
    QTest::newRow("a press inside a burst, its release after the Enter")
        << 1000 << "1345678@v90123456789#@^" << 10 << "@" << code << 5000;
    QTest::newRow("a click right after a burst's first digit")
        << 150 << "1@34567890123456789#" << 10 << "@" << code << 5000;
    QTest::newRow("a click inside a burst that is no code")
        << 150 << "99@9999#" << 10 << "99@9999#" << none << 5000;
    QTest::newRow("a click right after typing") << 1000 << "12@" << 60 << "12@" << none << 5000;
    QTest::newRow("a key long after the click still joins the run")
        << 1000 << "12@+100 3" << 10 << "12@3" << none << 5000;
    // Scanners slower than a person's fingers, the delay input time above their pace.
    QTest::newRow("a scanner at 70 ms a key, a click")
        << 400 << clickAfterTheNinth << 70 << "6@" << code << 5000;
    QTest::newRow("a scanner at 140 ms a key, a click")
        << 400 << clickAfterTheNinth << 140 << "6@" << code << 5000;
    QTest::newRow("a scanner at 900 ms a key, a click halfway between two keys")
        << 1000 << paced(kFirstChannelCode, 9, QStringLiteral("@"), 450) << 450 << "6@" << code << 20000;
    QTest::newRow("a scanner at 70 ms a key, a wheel notch")
        << 400 << "6+1500 13456789%0123456789#" << 70 << "6%" << code << 5000;
    QTest::newRow("a scanner at 70 ms a key, the right button")
        << 400 << "6+1500 134567890&123456789#" << 70 << "6&" << code << 5000;
    QTest::newRow("a scanner at 70 ms a key, a press across its Enter")
        << 400 << "1345678@v90123456789#@^" << 70 << "@" << code << 5000;
    QTest::newRow("a scanner at 70 ms a key, a click inside a burst that is no code")
        << 400 << "99@9999#" << 70 << "99@9999#" << none << 5000;
    // A fast scanner, the hand's clicks making its keys pause.
    QTest::newRow("a hiccup of 60 ms after a click")
        << 150 << "6+1500 134567890@+60 123456789#" << 10 << "6@" << code << 5000;
    QTest::newRow("a hiccup of 60 ms after a wheel notch")
        << 150 << "6+1500 134567890%+60 123456789#" << 10 << "6%" << code << 5000;
    QTest::newRow("a double click, the keys pausing 110 ms")
        << 150 << "6+1500 134567890@@+110 123456789#" << 10 << "6@@" << code << 5000;
    QTest::newRow("two clicks 80 ms apart")
        << 150 << "6+1500 1345678@9012345@6789#" << 10 << "6@@" << code << 5000;
    QTest::newRow("a click, then a pause of 100 ms")
        << 1000 << "6+1500 134567890@+100 123456789#" << 10 << "6@" << code << 5000;
}
void TestScannerHook::mouseInsideABurstLeavesItACode() {
    QFETCH(int, delayInput);
    QFETCH(QString, script);
    QFETCH(int, step);
    QFETCH(QString, windows);
    QFETCH(QStringList, codes);
    QFETCH(int, delayOutput);

    ScannerHook::getInstance()->setDelayInputTime(delayInput);
    ScannerHook::getInstance()->setDelayOutputTime(delayOutput); // a burst of 18 keys at 900 ms lasts 16 s
    push(script + "Z", 1000, std::uint32_t(step));
    settleCodes();
    QTRY_COMPARE(received(), windows + "Z");
    QCOMPARE(m_recorder.codes(), kindZero(codes));
}

// A click after typed digits waits with them for the silence of the delay input time (that is the
// setting's price): a key-down pace says nothing of a scanner, one may type a key every few
// hundred milliseconds. The run ends by its keys' own rules, here another key.
void TestScannerHook::aClickAfterTypingWaitsForTheSilence() {
    ScannerHook::getInstance()->setDelayInputTime(60000);
    push("12@", 1000, 10);
    QTest::qWait(150); // far beyond any scanner's pace
    QCOMPARE(received(), QString());
    push("A", 2000);
    QTRY_COMPARE(received(), QStringLiteral("12@A")); // the click once the window drew the digits
}

// A digit key held down repeats every 33 ms. A click while it repeats waits at its place, however
// long the run lasts, and reaches its window after the keys before it (it waited over a second
// and was dropped with its release); the pointer follows the hand meanwhile: the moves held behind
// the click go after a short wait, and later ones pass.
void TestScannerHook::aHeldDigitKeyKeepsItsClickInLine() {
    ScannerHook* hook = ScannerHook::getInstance();
    hook->setDelayInputTime(60000); // the run ends by the letter below, whatever the machine's load
    hook->setDelayOutputTime(60000);
    std::uint32_t time = 1000;
    QString expected;
    int moves = 0;
    for (int repeat = 1; repeat <= 45; ++repeat) {
        push("1v", time += 33);
        expected += "1v";
        if (repeat == 10) {
            push("@", time += 1);
            expected += "@";
        } else if (repeat > 10) {
            push("~", time += 1);
            ++moves;
        }
        QTest::qWait(33);
    }
    // Only where the hand took the pointer reached the windows yet: the click and the keys wait.
    const QString meanwhile = received();
    QVERIFY2(!meanwhile.isEmpty() && meanwhile == QString(meanwhile.size(), QLatin1Char('~')),
             qPrintable(meanwhile));
    QVERIFY2(meanwhile.size() >= moves / 2, qPrintable(meanwhile));
    push("Z", time += 33);
    QTRY_COMPARE(received().remove(QLatin1Char('~')), expected + "Z");
}

// The pointer moves of a drag or a double click begun right after typing follow its press: while
// the press (or the keys given back before it) waits or is on its way, a move that passed at once
// would reach the window before them, and the drag would start where the pointer had gone. Only
// where they took the pointer counts: the moves between two buttons go as one.
void TestScannerHook::dragRightAfterTyping_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("windows"); // what the windows receive, in order
    QTest::newRow("a drag right after keys given back") << "12A@v~~~@^" << 60 << "12A@v~@^";
    QTest::newRow("a double click right after keys given back") << "12A@@" << 60 << "12A@@";
    QTest::newRow("a drag that rests before it moves") << "12A@v+300 ~~~@^" << 60 << "12A@v~@^";
    QTest::newRow("a drag right after digits held, then a key") << "12A50@v~~~@^B" << 60 << "12A50@v~@^B";
    QTest::newRow("the same at a scanner's pace") << "12A50@v~~~@^B" << 10 << "12A50@v~@^B";
    QTest::newRow("a double click right after digits held, then a key") << "12A50@@B" << 60 << "12A50@@B";
}
void TestScannerHook::dragRightAfterTyping() {
    QFETCH(QString, script);
    QFETCH(int, step);
    QFETCH(QString, windows);
    const std::shared_ptr<OnTheirWay> onTheirWay = holdSentEvents(true, true);
    push(script, 1000, std::uint32_t(step));
    QTRY_COMPARE(onTheirWay->rendered(), windows); // sent again, in order
    QCOMPARE(received(), QString());               // nothing overtook them
    onTheirWay->arrive(m_source);
    QCOMPARE(received(), windows);
}

// A press that waits among held digits may wait up to the delay input time: the pointer follows
// the hand meanwhile (the moves held behind the press go after a short wait, later ones pass), and
// the press and the release still reach the window at their own points, in order: the drag runs
// from the press to the release.
void TestScannerHook::aDragBegunWhileItsPressWaitsRunsFromThePressToTheRelease() {
    ScannerHook::getInstance()->setDelayInputTime(60000);
    push("12@v~~~", 1000, 10);
    QTRY_COMPARE(received(), QStringLiteral("~")); // without another event: the press still waits
    push("~~", 2000, 10);
    QCOMPARE(received(), QStringLiteral("~~~"));
    platform::MouseHookEvent release;
    release.message = platform::mousemsg::LeftButtonUp;
    release.x = keyscript::kMouseX + 50;
    release.y = keyscript::kMouseY;
    release.time = 2100;
    m_source->pushMouse(release);
    push("A", 3000);
    QTRY_COMPARE(received(), QStringLiteral("~~~12@A")); // the press, then the release
    QList<QPoint> points;
    for (const platform::FakeKeyboardHookSource::Delivery& delivery : m_source->deliveries()) {
        if (delivery.isMouse && !delivery.swallowed && delivery.mouse.message != platform::mousemsg::Move)
            points.append(QPoint(delivery.mouse.x, delivery.mouse.y));
    }
    QCOMPARE(points, (QList<QPoint>{QPoint(keyscript::kMouseX, keyscript::kMouseY),
                                    QPoint(keyscript::kMouseX + 50, keyscript::kMouseY)}));
}

// A drag begun at once after typing: its press waits with the digits while the pointer follows the
// hand (the moves held behind the press go after a short wait, later ones pass). The press, sent
// later at its own point, takes the pointer back there: the window must still get a move of the
// drag after it and before the release, or a text field takes no drag (under Wine nothing was
// selected, 3 times in 8).
void TestScannerHook::aDragBegunAtOnceAfterTypingMovesBetweenItsPressAndItsRelease_data() {
    QTest::addColumn<bool>("releaseWhileThePressWaits");
    QTest::addColumn<QString>("windows"); // what the windows receive, moves left out
    QTest::newRow("the release while the press waits") << true << "12@v@^A";
    QTest::newRow("the release after the press went") << false << "12@vA@^";
}
void TestScannerHook::aDragBegunAtOnceAfterTypingMovesBetweenItsPressAndItsRelease() {
    QFETCH(bool, releaseWhileThePressWaits);
    QFETCH(QString, windows);
    ScannerHook::getInstance()->setDelayInputTime(60000); // the run ends by the letter below
    push("12", 1000, 60);
    pushMouseAt(platform::mousemsg::LeftButtonDown, 300, 1130); // at the end of the text
    pushMouseAt(platform::mousemsg::Move, 280, 1170);
    pushMouseAt(platform::mousemsg::Move, 260, 1200);
    QTRY_VERIFY(!received().isEmpty()); // the moves waited long enough; the press still waits
    pushMouseAt(platform::mousemsg::Move, 240, 1230);
    if (releaseWhileThePressWaits) {
        pushMouseAt(platform::mousemsg::LeftButtonUp, 240, 1290);
        push("A", 2000);
    } else {
        push("A", 2000);
        QTRY_VERIFY(received().contains(QLatin1String("@v")));
        pushMouseAt(platform::mousemsg::LeftButtonUp, 240, 1290);
    }
    QTRY_COMPARE(received().remove(QLatin1Char('~')), windows);
    // Before the press only moves; after it, where the hand took the pointer, then the release.
    const QString path = mousePath();
    const int press = path.indexOf(QLatin1String("v300"));
    QVERIFY2(press > 0 && !path.left(press).contains(QLatin1Char('^')), qPrintable(path));
    QCOMPARE(path.mid(press), QStringLiteral("v300 ~240 ^240"));
}

// A window lays its text out as it draws it: a press handled right behind the keys given back
// before it (before the window drew them) lands in the old layout. It follows them only after the
// window had time to draw them.
void TestScannerHook::aClickAfterKeysGivenBackLetsTheWindowDrawThem() {
    using Clock = std::chrono::steady_clock;
    QMutex mutex;
    Clock::time_point lastKey;
    Clock::time_point press;
    m_input->setKeySink([&](const platform::KeyboardHookEvent& event) {
        {
            QMutexLocker locker(&mutex);
            lastKey = Clock::now();
        }
        m_source->push(event);
    });
    m_input->setMouseSink([&](const platform::MouseHookEvent& event) {
        {
            QMutexLocker locker(&mutex);
            if (event.message == platform::mousemsg::LeftButtonDown)
                press = Clock::now();
        }
        m_source->pushMouse(event);
    });
    push("12@", 1000, 60);
    QTRY_COMPARE(received(), QStringLiteral("12@"));
    QMutexLocker locker(&mutex);
    QVERIFY(press - lastKey >= std::chrono::milliseconds(ScannerCodes::kSettleMs));
}

// The same when the click comes just after the silence gave the keys back, not held with them:
// it reaches the window only once the window had time to draw the keys (a drag begun 160 ms after
// "12.50" typed selected "12." at the default delay).
void TestScannerHook::aClickJustAfterTheSilenceLetsTheWindowDrawTheKeys_data() {
    QTest::addColumn<int>("afterMs"); // after the last key given back
    QTest::newRow("2 ms after the silence") << 2;
    QTest::newRow("30 ms after the silence") << 30;
}
void TestScannerHook::aClickJustAfterTheSilenceLetsTheWindowDrawTheKeys() {
    QFETCH(int, afterMs);
    using Clock = std::chrono::steady_clock;
    ScannerHook::getInstance()->setDelayInputTime(30);
    // Shared with the sinks and the thread that clicks: they may outlive a test that fails.
    struct Times {
        QMutex mutex;
        Clock::time_point lastKey;
        Clock::time_point pushed;
        Clock::time_point pressSent;
    };
    const auto times = std::make_shared<Times>();
    platform::FakeKeyboardHookSource* source = m_source;
    m_input->setKeySink([times, source, afterMs](const platform::KeyboardHookEvent& event) {
        source->push(event);
        if (event.vkCode != '2' || event.isDown())
            return;
        {
            QMutexLocker locker(&times->mutex);
            times->lastKey = Clock::now();
        }
        std::thread([times, source, afterMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            {
                QMutexLocker locker(&times->mutex);
                times->pushed = Clock::now();
            }
            for (const keyscript::Step& step : keyscript::parseSteps(QStringLiteral("@"), 5000))
                source->pushMouse(step.mouse);
        }).detach();
    });
    m_input->setMouseSink([times, source](const platform::MouseHookEvent& event) {
        if (event.message == platform::mousemsg::LeftButtonDown) {
            QMutexLocker locker(&times->mutex);
            times->pressSent = Clock::now();
        }
        source->pushMouse(event);
    });
    push("12");
    QTRY_COMPARE(received(), QStringLiteral("12@"));
    QMutexLocker locker(&times->mutex);
    const auto settle = std::chrono::milliseconds(ScannerCodes::kSettleMs);
    if (times->pushed - times->lastKey >= settle)
        QSKIP("the machine was too slow to click within the settle time");
    QVERIFY(times->pressSent != Clock::time_point()); // held and sent again, not passed at once
    const auto ms = [](Clock::duration d) {
        return QString::number(std::chrono::duration_cast<std::chrono::microseconds>(d).count() / 1000.0);
    };
    QVERIFY2(times->pressSent - times->lastKey >= settle,
             qPrintable(QStringLiteral("the click came %1 ms after the last key and was sent %2 ms after it")
                            .arg(ms(times->pushed - times->lastKey), ms(times->pressSent - times->lastKey))));
}

// A release sent again that the system refuses leaves the window's button down: it is sent again,
// on a timer when no event comes, until it goes.
void TestScannerHook::aRefusedReleaseIsSentAgainUntilItGoes() {
    const std::shared_ptr<Refusals> refusals = refuseSentButtons();
    refusals->releases = true;
    push("12@A", 1000, 10); // the letter ends the run: the digits, the click, the letter
    QTRY_COMPARE(received(), QStringLiteral("12@vA"));
    refusals->releases = false;
    QTRY_COMPARE(received(), QStringLiteral("12@vA@^"));
    m_input->setRefusal(nullptr);
    QTest::qWait(kClicksApartMs); // the window takes no double click
    push("@", 9000);
    QCOMPARE(received(), QStringLiteral("12@vA@^@")); // owed nothing: the next click passes whole
}

// A release owed to its window stays owed while the same button is pressed again among held
// digits: that press waits, and when the system refuses it too it never reaches the window (it
// had settled the release, and the window kept the button down for good).
void TestScannerHook::anOwedReleaseOutlivesAPressOfItsButtonThatNeverWent() {
    const std::shared_ptr<Refusals> refusals = refuseSentButtons();
    refusals->releases = true;
    push("12@A", 1000, 10);
    QTRY_COMPARE(received(), QStringLiteral("12@vA"));
    refusals->presses = true;
    push("34@vB", 2000, 10); // the press waits among the digits, and is refused
    QTRY_COMPARE(received(), QStringLiteral("12@vA34B"));
    push("@^", 3000); // goes the way of its press
    refusals->presses = false;
    refusals->releases = false;
    QTRY_COMPARE(received(), QStringLiteral("12@vA34B@^"));
}

// An event sent long ago that never came back is forgotten by itself: a press sent again a moment
// before is still on its way, and its release goes behind it (it had been counted lost and its
// release swallowed: the window kept the button down).
void TestScannerHook::anExpiryBesideAFreshPressKeepsItsRelease() {
    m_input->setKeySink([](const platform::KeyboardHookEvent&) {}); // another program's hook takes them
    const std::shared_ptr<OnTheirWay> onTheirWay =
        holdSentEvents(false, true); // the mouse is slow to come back
    QElapsedTimer sinceTheKey;
    sinceTheKey.start();
    push("1A");
    QTest::qWait(int(ScannerCodes::kInFlightExpiryMs) - 400);
    const qint64 pressAt = sinceTheKey.elapsed();
    push("@v", 2000); // behind the key still awaited
    QTest::qWait(600);
    const qint64 releaseAt = sinceTheKey.elapsed();
    push("@^", 3000); // the key has expired, the press not
    if (pressAt > ScannerCodes::kInFlightExpiryMs - 50 ||
        releaseAt - pressAt > ScannerCodes::kInFlightExpiryMs - 50)
        QSKIP("the machine was too slow to set the scene");
    QCOMPARE(onTheirWay->rendered(), QStringLiteral("@")); // the release sent again behind its press
    QCOMPARE(received(), QString());
    onTheirWay->arrive(m_source);
    QCOMPARE(received(), QStringLiteral("@"));
}

// Clicks sent again keep the times the hand made them at: a window tells a double click by those,
// so two clicks made apart that waited and went together never become a double click, and a double
// click stays one.
void TestScannerHook::sentClicksKeepTheHandsTimes_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("apart"); // ms between the presses as made
    QTest::newRow("two clicks 700 ms apart inside a burst") << "6+1500 134567890@+700 @123456789#" << 710;
    QTest::newRow("a double click inside a burst") << "6+1500 134567890@@123456789#" << 10;
    QTest::newRow("two clicks 700 ms apart after typing") << "12@+700 @" << 710;
}
void TestScannerHook::sentClicksKeepTheHandsTimes() {
    QFETCH(QString, script);
    QFETCH(int, apart);
    ScannerHook::getInstance()->setDelayInputTime(1000);
    push(script + "Z", 1000, 10);
    settleCodes();
    QTRY_COMPARE(received().count(QLatin1Char('@')), 2);
    std::vector<std::uint32_t> presses;
    for (const platform::FakeInput::Event& event : m_input->events()) {
        if (event.kind == platform::FakeInput::Kind::HookedMouse &&
            event.mouseMessage == platform::mousemsg::LeftButtonDown)
            presses.push_back(event.time);
    }
    QCOMPARE(presses.size(), std::size_t(2));
    QCOMPARE(int(presses[1] - presses[0]), apart);
}

// A window tells a double click by when it takes each press. A click held behind a digit goes
// late: the hand's next click, made further apart than the double-click time, reaches the window
// only once that time passed since the held one went (two clicks 700 ms apart, the first held
// 400 ms, opened what only a double click opens). A double click made by the hand goes as it comes.
void TestScannerHook::aClickHeldBehindADigitNeverMakesADoubleClickWithTheNext_data() {
    QTest::addColumn<int>("handGapMs"); // between the two presses as made
    QTest::addColumn<bool>("madeDouble");
    QTest::newRow("two clicks made apart") << 1600 << false;
    QTest::newRow("a double click") << 200 << true;
}
void TestScannerHook::aClickHeldBehindADigitNeverMakesADoubleClickWithTheNext() {
    QFETCH(int, handGapMs);
    QFETCH(bool, madeDouble);
    using Clock = std::chrono::steady_clock;
    constexpr int kDoubleClickMs = 1500;
    m_input->setDoubleClickTimeMs(kDoubleClickMs);
    QMutex mutex;
    std::vector<Clock::time_point> presses; // when each press sent again went
    m_input->setMouseSink([&](const platform::MouseHookEvent& event) {
        if (event.message == platform::mousemsg::LeftButtonDown) {
            QMutexLocker locker(&mutex);
            presses.push_back(Clock::now());
        }
        m_source->pushMouse(event);
    });
    push("5@", 1000, 10); // the click waits for the digit's silence
    QTRY_COMPARE(received(), QStringLiteral("5@"));
    const Clock::time_point secondMade = Clock::now();
    push("@", 1010 + std::uint32_t(handGapMs));
    QTRY_COMPARE(received(), QStringLiteral("5@@"));
    QMutexLocker locker(&mutex);
    QVERIFY(!presses.empty());
    // The second press went when it was sent again, or as it was made when it passed.
    const Clock::time_point second = presses.size() > 1 ? presses[1] : secondMade;
    const long long apart =
        std::chrono::duration_cast<std::chrono::milliseconds>(second - presses[0]).count();
    if (madeDouble)
        QVERIFY2(apart < kDoubleClickMs, qPrintable(QString::number(apart)));
    else
        QVERIFY2(apart >= kDoubleClickMs, qPrintable(QString::number(apart)));
}

// The hand's gap survives a Stop (a logout, the settings saved): the press that waits for it goes
// once the gap allows, not with what the Stop gives back at once (two clicks 700 ms apart, the
// first held behind a digit, reached the window 80 ms apart: a double click). What comes after the
// Stop is held by nothing but follows it, and the hook goes once it went.
void TestScannerHook::aPressKeepsItsGapAcrossAStop() {
    using Clock = std::chrono::steady_clock;
    constexpr int kDoubleClickMs = 1500;
    m_input->setDoubleClickTimeMs(kDoubleClickMs);
    struct Presses {
        QMutex mutex;
        std::vector<Clock::time_point> sent; // when each press sent again went
    };
    auto presses = std::make_shared<Presses>();
    m_input->setMouseSink([presses, source = m_source](const platform::MouseHookEvent& event) {
        if (event.message == platform::mousemsg::LeftButtonDown) {
            QMutexLocker locker(&presses->mutex);
            presses->sent.push_back(Clock::now());
        }
        source->pushMouse(event);
    });
    push("5@", 1000, 10); // the click waits for the digit's silence
    QTRY_COMPARE(received(), QStringLiteral("5@"));
    push("@", 2610); // made apart, it waits for the gap to the first as it went
    QVERIFY(ScannerHook::getInstance()->Stop());
    const Clock::time_point stopped = Clock::now();
    Clock::time_point first;
    {
        QMutexLocker locker(&presses->mutex);
        QCOMPARE(presses->sent.size(), std::size_t(1));
        first = presses->sent[0];
    }
    if (stopped - first >= std::chrono::milliseconds(kDoubleClickMs))
        QSKIP("the machine was too slow to stop the hook within the double-click time");
    QCOMPARE(received(), QStringLiteral("5@"));
    push("7", 9000); // after the Stop: not held as a burst, and behind the click
    QCOMPARE(received(), QStringLiteral("5@"));
    QVERIFY(m_source->isInstalled());
    QTRY_COMPARE(received(), QStringLiteral("5@@7"));
    {
        QMutexLocker locker(&presses->mutex);
        QCOMPARE(presses->sent.size(), std::size_t(2));
        const long long apart =
            std::chrono::duration_cast<std::chrono::milliseconds>(presses->sent[1] - first).count();
        QVERIFY2(apart >= kDoubleClickMs, qPrintable(QString::number(apart)));
    }
    QTRY_VERIFY(!m_source->isInstalled()); // no watch is left
}

// Presses made at a steady pace just over the double-click time (a keypad clicked every 0.5 s)
// keep that pace: none waits longer than the margin after it was made, however many come (each
// waited the margin longer than the one before, and the keypad fell ever further behind). One held
// late still keeps the double-click time and the margin to the next.
void TestScannerHook::aSteadyPaceOfClicksIsNeverHeldEverLonger() {
    using Clock = ClickSpacing::Clock;
    using std::chrono::milliseconds;
    constexpr int kDoubleClickMs = 500; // the fake system's
    ClickSpacing spacing;
    platform::MouseHookEvent press;
    press.message = platform::mousemsg::LeftButtonDown;
    press.time = 1000;
    const Clock::time_point start = Clock::now();
    spacing.went(0, press, start);
    for (int i = 1; i <= 20; ++i) {
        press.time = 1000 + std::uint32_t(i * kDoubleClickMs);
        const Clock::time_point made = start + milliseconds(i * kDoubleClickMs);
        const Clock::time_point goes = std::max(made, spacing.goesAt(0, press));
        QVERIFY2(goes <= made + milliseconds(ClickSpacing::kMarginMs), qPrintable(QString::number(i)));
        spacing.went(0, press, goes);
    }

    // The first of two clicks 700 ms apart went 400 ms late.
    press.time = 90000;
    spacing.went(0, press, start + milliseconds(400));
    press.time = 90700;
    QCOMPARE(spacing.goesAt(0, press), start + milliseconds(400 + kDoubleClickMs + ClickSpacing::kMarginMs));
}

// An event we sent that another program's hook took never comes back. It holds later events back
// only until a later one of ours comes back, or for the expiry counted from its own sending: a
// click is not kept waiting for as long as the cashier keeps clicking.
void TestScannerHook::eventsThatNeverComeBackAreForgottenOneByOne_data() {
    QTest::addColumn<bool>("mouseTakenToo");
    QTest::newRow("a key given back was taken") << false;
    QTest::newRow("the mouse events sent again are taken too") << true;
}
void TestScannerHook::eventsThatNeverComeBackAreForgottenOneByOne() {
    QFETCH(bool, mouseTakenToo);
    m_input->setKeySink([](const platform::KeyboardHookEvent&) {}); // another hook takes them
    if (mouseTakenToo)
        m_input->setMouseSink([](const platform::MouseHookEvent&) {});
    push("1A");
    QElapsedTimer sinceGivenBack;
    sinceGivenBack.start();
    std::uint32_t time = 2000;
    int clicks = 0;
    int clicksAfterTheExpiry = 0;
    while (sinceGivenBack.elapsed() < 3200) {
        if (sinceGivenBack.elapsed() > ScannerCodes::kInFlightExpiryMs + 300)
            ++clicksAfterTheExpiry;
        push("@", time += 300);
        ++clicks;
        QTest::qWait(300);
    }
    QVERIFY(clicksAfterTheExpiry >= 3);
    const QString windows = received();
    QVERIFY2(!windows.contains('v') && !windows.contains('^'), qPrintable(windows)); // whole clicks only
    int sentAgain = 0;
    for (const platform::FakeInput::Event& event : m_input->events())
        sentAgain += event.kind == platform::FakeInput::Kind::HookedMouse ? 1 : 0;
    if (mouseTakenToo) {
        QVERIFY2(windows.count('@') >= clicksAfterTheExpiry, qPrintable(windows));
    } else {
        // The first click sent again came back and settled the key taken before it.
        QCOMPARE(windows, QString(clicks, QLatin1Char('@')));
        QCOMPARE(sentAgain, 2);
    }
}

// A press the system refuses to send again (a secure desktop, an elevation prompt) never reaches
// a window, and neither does its release.
void TestScannerHook::aPressNeverSentTakesItsReleaseWithIt() {
    const auto refused = std::make_shared<std::atomic<int>>(0);
    m_input->setRefusal([refused](const platform::FakeInput::Event&) {
        ++*refused;
        return true;
    });
    ScannerHook::getInstance()->setDelayInputTime(30);
    push("12@v", 1000, 60);
    QTRY_COMPARE(refused->load(), 5); // the digits given back, then the press after them
    m_input->setRefusal(nullptr);
    push("@^", 2000);
    QCOMPARE(received(), QString());
    push("@", 3000); // the next click is a click again
    QCOMPARE(received(), QStringLiteral("@"));
}

// The hook is gone when a new install fails: the digits and the click it held reach their windows
// then, not minutes later at an install that succeeds.
void TestScannerHook::aFailedInstallGivesBackWhatWasHeld() {
    ScannerHook* hook = ScannerHook::getInstance();
    hook->setDelayInputTime(60000);
    push("12", 1000, 10);
    m_source->setInstallFails(true);
    QVERIFY(!hook->Start());
    QCOMPARE(received(), QStringLiteral("12"));
    m_source->setInstallFails(false);
    QVERIFY(hook->Start());

    push("34@v", 2000, 10); // the press waits among the digits
    m_source->setInstallFails(true);
    QVERIFY(!hook->Start());
    QCOMPARE(received(), QStringLiteral("1234@v"));
    push("@^", 3000);
    QCOMPARE(received(), QStringLiteral("1234@"));
    const std::size_t sent = m_input->events().size();
    m_source->setInstallFails(false);
    QVERIFY(hook->Start());
    QTRY_VERIFY(m_source->isIdle());
    QCOMPARE(m_input->events().size(), sent); // nothing kept for this hook
}

// A release the system refused is still owed when the hook goes (a logout, the scanner switched
// off): it reaches its window as soon as the system takes it, not at a Start that may never come.
// When the hand pressed and released its button meanwhile, the window no longer needs it: it is
// not sent, then or at the next Start (it went after the cashier's clicks made meanwhile).
void TestScannerHook::aReleaseOwedAtAStopGoesSoonUnlessTheHandUsedItsButton_data() {
    QTest::addColumn<bool>("handClicks");
    QTest::addColumn<QString>("windows");
    QTest::newRow("the system takes it after the stop") << false << "12&vA&^";
    QTest::newRow("the hand clicks its button meanwhile") << true << "12&vA&";
}
void TestScannerHook::aReleaseOwedAtAStopGoesSoonUnlessTheHandUsedItsButton() {
    QFETCH(bool, handClicks);
    QFETCH(QString, windows);
    std::shared_ptr<Refusals> refusals;
    oweARightRelease(&refusals);
    if (QTest::currentTestFailed())
        return;
    ScannerHook* hook = ScannerHook::getInstance();
    QVERIFY(hook->Stop());
    QVERIFY(!hook->isStarted());
    if (handClicks)
        push("&", 5000);
    QTest::qWait(3 * int(Sender::kRetryMs));
    refusals->releases = false;
    QTRY_COMPARE(received(), windows);
    QTRY_VERIFY(!m_source->isInstalled()); // nothing watches the mouse once nothing is owed
    QVERIFY(hook->Start());
    QTest::qWait(3 * int(Sender::kRetryMs));
    QCOMPARE(received(), windows); // nothing was kept for this hook
}

// A new install of the hook (the keep-alive, the window picker) while a press sent again is still on
// its way: its release goes behind it, not past it (the window got the release first).
void TestScannerHook::aReleaseStaysBehindItsPressAcrossAReinstall() {
    const std::shared_ptr<OnTheirWay> onTheirWay = holdSentEvents(true, true);
    push("12@vA");
    QTRY_COMPARE(onTheirWay->size(), std::size_t(7));
    QTest::qWait(int(ScannerCodes::kSettleMs) + 10); // the window drew the keys sent
    QVERIFY(ScannerHook::getInstance()->Start());
    push("@^", 2000);
    QTRY_COMPARE(onTheirWay->size(), std::size_t(8));
    QCOMPARE(received(), QString());
    onTheirWay->arrive(m_source);
    QCOMPARE(received(), QStringLiteral("12@vA@^"));
}

// A release owed at a Stop (a logout) is settled by the hand's own click of its button, also one
// made while the keys held go back: the window gets no release after the hand's click (it got the
// owed one after the hand's whole click).
void TestScannerHook::theHandsClickAsAStopGivesBackSettlesTheReleaseOwed() {
    std::shared_ptr<Refusals> refusals;
    oweARightRelease(&refusals);
    if (QTest::currentTestFailed())
        return;
    ScannerHook* hook = ScannerHook::getInstance();
    hook->setDelayInputTime(60000);
    push("34", 2000, 10); // held
    // The hand clicks the right button as the first key given back goes out.
    auto clicked = std::make_shared<std::atomic<bool>>(false);
    m_input->setKeySink([source = m_source, clicked](const platform::KeyboardHookEvent& event) {
        source->push(event);
        if (clicked->exchange(true))
            return;
        for (const keyscript::Step& step : keyscript::parseSteps(QStringLiteral("&"), 5000))
            source->pushMouse(step.mouse);
    });
    QVERIFY(hook->Stop());
    QTRY_VERIFY(m_source->isIdle());
    refusals->releases = false;
    QTest::qWait(3 * int(Sender::kRetryMs));
    QTRY_VERIFY(!m_source->isInstalled());
    QCOMPARE(received(), QStringLiteral("12&vA3v&3^4"));
}

// What a Stop gives back comes back through the hook like anything it sends: when a release owed
// after it comes back, none of it counts as taken on its way by another program, and a press among
// it keeps its release (it was counted lost, and after a Start the hand's release was swallowed:
// the window kept the button down).
void TestScannerHook::whatAStopGivesBackIsNeverTakenForLost() {
    std::shared_ptr<Refusals> refusals;
    oweARightRelease(&refusals);
    if (QTest::currentTestFailed())
        return;
    ScannerHook* hook = ScannerHook::getInstance();
    hook->setDelayInputTime(60000);
    push("34@v", 2000, 10); // the left press waits among the digits held
    QVERIFY(hook->Stop());
    QTRY_COMPARE(received(), QStringLiteral("12&vA34@v"));
    refusals->releases = false;
    QTRY_COMPARE(received(), QStringLiteral("12&vA34@v&^")); // the owed release goes
    QTRY_VERIFY(!m_source->isInstalled());
    QVERIFY(hook->Start());
    push("@^", 9000);
    QTRY_COMPARE(received(), QStringLiteral("12&vA34@v&^@^"));
    QMutexLocker locker(&scannerReports().mutex);
    QVERIFY2(scannerReports().all.filter(QStringLiteral("taken on their way")).isEmpty(),
             qPrintable(scannerReports().all.join(QStringLiteral(" | "))));
}

// A hook whose mouse side the system refused sees none of the hand's clicks: a release still owed
// is given up rather than tried blind (it went after the hand's own click of its button), and no
// watch is left after a Stop.
void TestScannerHook::anOwedReleaseIsGivenUpWhenTheHookCannotSeeTheMouse() {
    std::shared_ptr<Refusals> refusals;
    oweARightRelease(&refusals);
    if (QTest::currentTestFailed())
        return;
    ScannerHook* hook = ScannerHook::getInstance();
    m_source->setMouseInstallFails(true);
    QVERIFY(hook->Start()); // installed anew (the keep-alive): the keys go on alone
    QVERIFY(!m_source->isMouseInstalled());
    push("&", 5000); // passes unseen
    refusals->releases = false;
    QTest::qWait(3 * int(Sender::kRetryMs));
    QCOMPARE(received(), QStringLiteral("12&vA&"));
    QVERIFY(hook->Stop());
    QVERIFY(!m_source->isInstalled());
    QMutexLocker locker(&scannerReports().mutex);
    QVERIFY2(!scannerReports().all.filter(QStringLiteral("given up")).isEmpty(),
             qPrintable(scannerReports().all.join(QStringLiteral(" | "))));
}

// The system drops the watch's mouse hook without a word (Windows drops a hook that answered late),
// and the hand's clicks pass unseen. A release owed goes only while the system still has its
// button down: after the hand's own click of that button it followed that click (the right button
// pressed, the hand's right click, then a second right release).
void TestScannerHook::anOwedReleaseNeverFollowsTheHandsClickUnseen_data() {
    QTest::addColumn<bool>("handClicks");
    QTest::addColumn<QString>("windows");
    QTest::newRow("the hand clicks its button") << true << "12&vA&";
    QTest::newRow("the hand leaves it alone") << false << "12&vA&^";
}
void TestScannerHook::anOwedReleaseNeverFollowsTheHandsClickUnseen() {
    QFETCH(bool, handClicks);
    QFETCH(QString, windows);
    std::shared_ptr<Refusals> refusals;
    oweARightRelease(&refusals);
    if (QTest::currentTestFailed())
        return;
    platform::MouseHookEvent right;
    right.message = platform::mousemsg::RightButtonUp;
    m_input->setButtonState(right, platform::ButtonState::Down); // the press sent went in
    QVERIFY(ScannerHook::getInstance()->Stop());
    QVERIFY(m_source->isInstalled()); // the watch
    m_source->setMouseDropped(true);
    if (handClicks) {
        push("&", 5000); // passes unseen
        m_input->setButtonState(right, platform::ButtonState::Up);
    }
    refusals->releases = false;
    QTRY_VERIFY(!m_source->isInstalled()); // nothing is owed any more
    QCOMPARE(received(), windows);
}

// The hook's thread does not get to a Stop in time (held up in a long task): the hook is removed
// and what it held goes from the stopping thread all the same, once.
void TestScannerHook::aStopTheHooksThreadDoesNotGetToGivesBackAllTheSame() {
    ScannerHook* hook = ScannerHook::getInstance();
    hook->setDelayInputTime(60000);
    push("12", 1000, 10);
    const auto stopGaveUp = [] {
        QMutexLocker locker(&scannerReports().mutex);
        return !scannerReports().all.filter(QStringLiteral("did not give back")).isEmpty();
    };
    std::atomic<bool> started{false};
    std::thread busy([this, &started, stopGaveUp] {
        m_source->post([&started, stopGaveUp] {
            started = true;
            QElapsedTimer waited;
            waited.start();
            while (!stopGaveUp() && waited.elapsed() < 60000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    });
    while (!started)
        std::this_thread::yield();
    const bool stopped = hook->Stop();
    busy.join();
    QVERIFY(stopped);
    QVERIFY(stopGaveUp());
    QVERIFY(!m_source->isInstalled());
    QCOMPARE(received(), QStringLiteral("12"));
    QVERIFY(keyscript::allSynthetic(m_source->passed()));
}

namespace {

// The scanner's buffer on its own, fed on the test's thread, which also runs what the worker
// posts to the hook's thread; the worker's judging can be held up.
class BufferOnItsOwn {
public:
    BufferOnItsOwn()
        : codes(
              [this](std::function<void()> task) {
                  QMutexLocker locker(&mutex);
                  posted.push_back(std::move(task));
              },
              [this](QString code) {
                  codesFound.append(code);
                  if (holdFirstVerdict.exchange(false)) {
                      judging.release();
                      verdictAllowed.acquire();
                  }
              }) {
        codes.setPatterns(std::make_shared<const ScannerCodes::Patterns>(
            ScannerCodes::Patterns{QRegularExpression(QStringLiteral("^\\d{4}$"))}));
    }
    ~BufferOnItsOwn() {
        verdictAllowed.release(); // never left waiting
        codes.stopWorker();
    }
    void feed(const QString& script, std::uint32_t startTime) {
        for (const keyscript::Step& step : keyscript::parseSteps(script, startTime, 10)) {
            if (step.isMouse)
                codes.inputMouse(step.mouse);
            else
                codes.input(step.key);
        }
    }
    // How many tasks ran.
    std::size_t runPosted() {
        std::vector<std::function<void()>> tasks;
        {
            QMutexLocker locker(&mutex);
            tasks.swap(posted);
        }
        for (auto& task : tasks)
            task();
        return tasks.size();
    }

    std::atomic<bool> holdFirstVerdict{true};
    QSemaphore judging;
    QSemaphore verdictAllowed;
    QStringList codesFound;
    QMutex mutex;
    std::vector<std::function<void()>> posted;
    ScannerCodes codes;
    StoppedHook stopped{codes}; // for the hook gone: it gives back here
};

// What the fake input was asked to send, in the script form.
QString sent(const platform::FakeInput& input) {
    std::vector<keyscript::Step> steps;
    for (const platform::FakeInput::Event& event : input.events()) {
        keyscript::Step step;
        if (event.kind == platform::FakeInput::Kind::HookedMouse) {
            step.isMouse = true;
            step.mouse.message = event.mouseMessage;
        } else if (event.kind == platform::FakeInput::Kind::KeyDown ||
                   event.kind == platform::FakeInput::Kind::KeyUp) {
            step.key.vkCode = std::uint32_t(event.virtualKey);
            step.key.message = event.kind == platform::FakeInput::Kind::KeyDown ? platform::keymsg::KeyDown
                                                                                : platform::keymsg::KeyUp;
        } else {
            continue;
        }
        steps.push_back(step);
    }
    return keyscript::render(steps);
}

} // namespace

// A click waits behind a burst's verdict however long it takes, and is sent after it; only a click
// held when the hook goes, longer than a click may wait, is dropped with its release instead of
// landing on whatever the screen shows by then.
void TestScannerHook::aClickIsSentHoweverLongItWaitedUnlessTheHookWent() {
    m_input->setKeySink(nullptr);
    m_input->setMouseSink(nullptr);
    {
        BufferOnItsOwn buffer;
        buffer.feed("1234#@v", 1000);
        QVERIFY(buffer.judging.tryAcquire(1, 5000));
        QTest::qWait(int(ScannerCodes::kMouseFreshMs) + 200);
        buffer.feed("@^", 5000); // still behind the burst
        buffer.verdictAllowed.release();
        std::size_t ran = 0;
        QTRY_VERIFY((ran += buffer.runPosted()) > 0); // the verdict is carried out
        QCOMPARE(sent(*m_input), QStringLiteral("@"));
    }
    m_input->clear();
    {
        BufferOnItsOwn buffer;
        buffer.codes.setDelayInputTime(60000);
        buffer.feed("56@v", 1000);
        QTest::qWait(int(ScannerCodes::kMouseFreshMs) + 200);
        buffer.stopped.giveBackNow();
        QCOMPARE(sent(*m_input), QStringLiteral("56")); // the press is not sent, nor is its release
        buffer.feed("@^", 5000);
        QCOMPARE(sent(*m_input), QStringLiteral("56"));
    }
}

// Whatever holds it, a mouse event the hook took waits no longer than its limit: here a burst whose
// verdict does not come holds the release of a press that went before it, and the window would
// keep the button down (and on Windows the desktop its mouse). Past the limit the release goes
// with nothing else coming, the code's keys never do, the code is still handed on when it is
// judged, and the hand's next click passes at once.
void TestScannerHook::aHeldMouseEventNeverWaitsBeyondItsLimit() {
    ScannerHook* hook = ScannerHook::getInstance();
    hook->setDelayInputTime(3000); // no silence splits the burst however slowly it is pushed
    hook->setDelayOutputTime(200); // the limit: 200 + 3000 + 1000 ms
    hook->holdVerdictsForTesting(true);
    push("@v", 1000);
    push(kFirstChannelCode + "#@^", 2000);
    QCOMPARE(received(), QStringLiteral("@v")); // the release waits behind the burst
    QTRY_COMPARE_WITH_TIMEOUT(received(), QStringLiteral("@"), 15000);
    push("@", 9000);
    QCOMPARE(received(), QStringLiteral("@@"));
    hook->holdVerdictsForTesting(false);
    QTRY_COMPARE(m_recorder.codes(), kindZero({kFirstChannelCode}));
    QCOMPARE(received(), QStringLiteral("@@"));
}

// The limit meets the hand's gap: what a burst without a verdict held goes once its oldest mouse
// event waited too long, but a press held fresh behind it still keeps the hand's gap to the press
// that goes with it (two clicks 700 ms apart, both held behind the burst, reached the window at
// once: a double click). Ticks are run by hand here, so the limit passes at a tick of the test's.
void TestScannerHook::theLimitKeepsTheHandsGap() {
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    constexpr int kDoubleClickMs = 500; // the fake system's
    m_input->setKeySink(nullptr);
    m_input->setMouseSink(nullptr);
    BufferOnItsOwn buffer;
    buffer.codes.setDelayInputTime(300);
    buffer.codes.setDelayOutputTime(100);
    const milliseconds limit(buffer.codes.mouseHoldLimitMs()); // 1400 ms
    buffer.feed("@v", 1000);
    const Clock::time_point heldFrom = Clock::now();
    buffer.feed("1234#@^", 2000); // the release waits behind the burst
    const Clock::time_point heldTo = Clock::now();
    QVERIFY(buffer.judging.tryAcquire(1, 5000));
    // Two clicks the hand made 700 ms apart, taken well within a second of the limit.
    QTRY_VERIFY_WITH_TIMEOUT(Clock::now() >= heldFrom + limit - milliseconds(350), 5000);
    const Clock::time_point clicksFrom = Clock::now();
    buffer.feed("@", 6000);
    buffer.feed("@", 6700);
    if (Clock::now() >= heldFrom + limit)
        QSKIP("the machine was too slow to click before the limit");
    QCOMPARE(sent(*m_input), QString());
    QTRY_VERIFY_WITH_TIMEOUT(Clock::now() > heldTo + limit + milliseconds(10), 5000);
    if (Clock::now() - clicksFrom >= milliseconds(ScannerCodes::kMouseFreshMs - 100))
        QSKIP("the machine was too slow to reach the limit while the clicks were fresh");
    buffer.codes.tick();
    QCOMPARE(sent(*m_input), QStringLiteral("@^@")); // the second press keeps its gap
    {
        QMutexLocker locker(&scannerReports().mutex);
        QCOMPARE(scannerReports().all.filter(QStringLiteral("longer than any rule holds one")).size(), 1);
    }
    QTRY_COMPARE((buffer.codes.tick(), sent(*m_input)), QStringLiteral("@^@@"));
    std::vector<Clock::time_point> presses;
    for (const platform::FakeInput::Event& event : m_input->events()) {
        if (event.mouseMessage == platform::mousemsg::LeftButtonDown)
            presses.push_back(event.sentAt);
    }
    QCOMPARE(presses.size(), std::size_t(2));
    const long long apart = std::chrono::duration_cast<milliseconds>(presses[1] - presses[0]).count();
    QVERIFY2(apart >= kDoubleClickMs, qPrintable(QString::number(apart)));
}

// A burst the worker has not judged when the hook goes is dropped, not kept for a later hook: the
// click and the digits after it reach their windows, and its verdict, when it comes, finds nothing.
void TestScannerHook::aBurstNotJudgedByTheStopIsDropped() {
    m_input->setKeySink(nullptr);
    m_input->setMouseSink(nullptr);
    BufferOnItsOwn buffer;
    buffer.codes.setDelayInputTime(60000);
    buffer.feed("1234#@56", 1000);
    QVERIFY(buffer.judging.tryAcquire(1, 5000));
    buffer.stopped.giveBackNow(); // gives up on the verdict after a while
    QCOMPARE(sent(*m_input), QStringLiteral("@56"));
    buffer.verdictAllowed.release();
    buffer.feed("7777#5", 9000);
    QTRY_COMPARE(buffer.codesFound.size(), 2);
    std::size_t ran = 0;
    QTRY_VERIFY((ran += buffer.runPosted()) > 0);
    buffer.stopped.giveBackNow();
    QCOMPARE(sent(*m_input), QStringLiteral("@565"));
    QCOMPARE(buffer.codesFound, (QStringList{QStringLiteral("1234"), QStringLiteral("7777")}));
}

// Under Wine the system calls the hook again from inside SendInput: for the event just sent, and
// for events that arrived meanwhile. Such an event arrived after everything being sent: it waits
// its turn instead of overtaking the rest (a key typed while held digits were given back landed
// between them).
void TestScannerHook::eventsThatComeInsideASendWaitTheirTurn_data() {
    QTest::addColumn<QString>("meanwhile"); // arrives inside the first event sent
    QTest::addColumn<QString>("windows");   // what the windows receive, in order
    // "12A" typed: the A gives the held digits back, and the rest of its press comes after.
    QTest::newRow("a key") << "B"
                           << "12AvBA^";
    QTest::newRow("a click") << "@"
                             << "12Av@A^";
    QTest::newRow("digits and a key") << "34C"
                                      << "12Av34CA^";
}
void TestScannerHook::eventsThatComeInsideASendWaitTheirTurn() {
    QFETCH(QString, meanwhile);
    QFETCH(QString, windows);
    BufferOnItsOwn buffer;
    std::vector<keyscript::Step> received;
    const auto toWindows = [&received](const keyscript::Step& step) { received.push_back(step); };
    // Feeds one event to the hook, as the system does: it reaches the windows unless swallowed.
    std::function<void(const keyscript::Step&)> hook = [&](const keyscript::Step& step) {
        const bool swallowed =
            step.isMouse ? buffer.codes.inputMouse(step.mouse) : buffer.codes.input(step.key).intercept;
        if (!swallowed)
            toWindows(step);
    };
    // Every event sent comes back through the hook at once, inside the send; the first one sent
    // brings the events that came meanwhile with it.
    bool arrived = false;
    m_input->setKeySink([&](const platform::KeyboardHookEvent& event) {
        keyscript::Step step;
        step.key = event;
        hook(step);
        if (!arrived) {
            arrived = true;
            for (const keyscript::Step& later : keyscript::parseSteps(meanwhile, 5000, 10))
                hook(later);
        }
    });
    m_input->setMouseSink([&](const platform::MouseHookEvent& event) {
        keyscript::Step step;
        step.isMouse = true;
        step.mouse = event;
        hook(step);
    });
    for (const keyscript::Step& step : keyscript::parseSteps(QStringLiteral("12A"), 1000, 60))
        hook(step);
    QTRY_COMPARE(([&] {
                     buffer.runPosted(); // the hook's thread: a click waits for the keys to be drawn
                     return keyscript::render(received);
                 }()),
                 windows);
}

// The system drops the mouse hook on its own while the keys go on: the hook then hears no mouse
// event (not even a move) and clicks overtake held digits again. Renewing the mouse hook alone
// brings them back in line without touching the keys held or the keyboard hook.
void TestScannerHook::mouseHookDroppedAloneIsNoticedAndRenewed() {
    ScannerHook* hook = ScannerHook::getInstance();
    QVERIFY(!hook->checkMouseReceived());
    push("~");
    QVERIFY(hook->checkMouseReceived());
    QVERIFY(!hook->checkMouseReceived()); // counted afresh

    m_source->setMouseDropped(true);
    push("12@A", 2000);
    QCOMPARE(received(), QStringLiteral("~@12A")); // the click overtook the digits
    QVERIFY(hook->checkKeysReceived());
    QVERIFY(!hook->checkMouseReceived());

    const int installs = m_source->installCount();
    const int renewals = m_source->mouseRenewCount();
    push("34", 3000);
    QVERIFY(hook->renewMouseHook());
    QCOMPARE(m_source->mouseRenewCount(), renewals + 1);
    QCOMPARE(m_source->installCount(), installs);
    push("@B", 3010);
    QTRY_COMPARE(received(), QStringLiteral("~@12A34@B")); // the digits held across the renewal first
    QVERIFY(hook->checkMouseReceived());

    QVERIFY(hook->Stop());
    QVERIFY(!hook->renewMouseHook());
    QCOMPARE(m_source->mouseRenewCount(), renewals + 1);
    push("~", 4000);
    QVERIFY(!hook->checkMouseReceived());
}

// The hook's thread is busy (a task of the worker's) when the hand types and clicks: once the push
// returns, the windows have what the hook let pass, so a test reads what they got.
void TestScannerHook::whatIsPushedWhileTheHooksThreadIsBusyHasArrivedWhenThePushReturns() {
    std::atomic<bool> started{false};
    std::thread busy([this, &started] {
        m_source->post([&started] {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        });
    });
    while (!started)
        std::this_thread::yield();
    push("A@", 5000);
    QCOMPARE(received(), QStringLiteral("A@"));
    busy.join();
}

QTEST_MAIN(TestScannerHook)
#include "tst_scannerhook.moc"
