#include "AutoCheckoutManage.h"

#include "AutoCheckoutTimings.h"
#include "MainLogic.h"

#include "model/settings/HotkeyData.h"
#include "model/settings/SettingAutoCheckout.h"
#include "model/settings/StepData.h"
#include "service/CacheManage.h"
#include "ui/KvRunnable.h"
#include "ui/KvUiManage.h"

#include "KeyboardUtil.h"
#include "platform/Desktop.h"
#include "platform/Input.h"
#include "scanner/ScannerHook.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The tender codes with a script, in the order of SettingAutoCheckout::Tender.
const char* const kTenderCodes[SettingAutoCheckout::TenderCount] = {"wx_pay", "ali_pay", "member_wallet",
                                                                    "union_online", "cash"};
// The step index after the last of the ten steps: the amount is typed at the end, with no pause.
constexpr int kAfterLastStep = 10;
// The longest pause a script may ask for, as the settings page accepts them.
constexpr int kMaxPauseMs = 10000;
// How often the replay looks whether the POS has the foreground back while it waits for it.
constexpr int kHandBackPollMs = 10;
// How long cancelAll waits for the running replay to end.
constexpr int kCancelWaitMs = 1000;
// Virtual keys of the numeric keypad and of the modifiers.
constexpr int kKeypadZero = 96;
constexpr int kKeypadPoint = 110;
constexpr int kAltKey = 18;
constexpr int kCtrlKey = 17;
constexpr int kShiftKey = 16;

// The one thread the replays run on, in the order they were queued.
struct ReplayThread {
    QThreadPool pool;
    ReplayThread() {
        pool.setObjectName(QStringLiteral("AutoCheckoutReplay"));
        pool.setMaxThreadCount(1);
    }
    ~ReplayThread();
};
Q_GLOBAL_STATIC(ReplayThread, g_replayThread)

// cancelAll() moves the epoch on; a replay queued under an earlier epoch ends at its next check.
std::mutex g_cancelMutex;
std::condition_variable g_cancelWake;
quint64 g_epoch = 0;

void moveEpochOn() {
    {
        std::lock_guard<std::mutex> lock(g_cancelMutex);
        ++g_epoch;
    }
    g_cancelWake.notify_all();
}

// At the end of the process a replay still running ends at once.
ReplayThread::~ReplayThread() {
    moveEpochOn();
    pool.clear();
    pool.waitForDone();
}

// The replays queued or running, and what waits for the last of them to end.
std::mutex g_underWayMutex;
int g_underWay = 0;
std::vector<std::function<void()>> g_afterReplays;

void runOnUi(std::function<void()> then) {
    if (QCoreApplication::instance())
        emit KvUiManage::getInstance()->runOnUi(std::move(then));
}

// Held by the task of one replay: it counts as under way from the moment it is queued until its
// task is deleted, after it ran or when it was dropped unrun.
class ReplayUnderWay {
public:
    ReplayUnderWay() {
        std::lock_guard<std::mutex> lock(g_underWayMutex);
        ++g_underWay;
    }
    ~ReplayUnderWay() {
        std::vector<std::function<void()>> waiting;
        {
            std::lock_guard<std::mutex> lock(g_underWayMutex);
            if (--g_underWay == 0)
                waiting.swap(g_afterReplays);
        }
        for (std::function<void()>& then : waiting)
            runOnUi(std::move(then));
    }
    ReplayUnderWay(const ReplayUnderWay&) = delete;
    ReplayUnderWay& operator=(const ReplayUnderWay&) = delete;
};

quint64 currentEpoch() {
    std::lock_guard<std::mutex> lock(g_cancelMutex);
    return g_epoch;
}

bool isCancelled(quint64 epoch) {
    return currentEpoch() != epoch;
}

// Waits ms milliseconds; false when the replay was cancelled meanwhile (or before).
bool pauseFor(int ms, quint64 epoch) {
    std::unique_lock<std::mutex> lock(g_cancelMutex);
    return !g_cancelWake.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)),
                                  [epoch] { return g_epoch != epoch; });
}

int boundedPause(int ms) {
    return std::clamp(ms, 0, kMaxPauseMs);
}

// The keys of one press: the modifiers of nativeMods, then the key.
std::vector<int> combination(int nativeKey, int nativeMods) {
    std::vector<int> keys;
    if (nativeMods & HotkeyData::ModAlt)
        keys.push_back(kAltKey);
    if (nativeMods & HotkeyData::ModCtrl)
        keys.push_back(kCtrlKey);
    if (nativeMods & HotkeyData::ModShift)
        keys.push_back(kShiftKey);
    keys.push_back(nativeKey);
    return keys;
}

bool posInFront(std::int64_t posProcess) {
    platform::Desktop& desktop = platform::desktop();
    const platform::WindowHandle window = desktop.foregroundWindow();
    return window != 0 && desktop.windowProcessId(window) == posProcess;
}

// Whether the script would do anything at all.
bool acts(const AutoCheckoutScript& script) {
    if (script.step >= 0 && (script.step < script.steps.size() || script.step == kAfterLastStep))
        return true;
    return std::any_of(script.steps.begin(), script.steps.end(), [](const AutoCheckoutStep& step) {
        return (step.stepType == StepData::StepKey && step.clickCount > 0 && step.nativeKey != 0) ||
               (step.stepType == StepData::StepClick && step.x >= 0 && step.y >= 0);
    });
}

QThreadPool& replayPool() {
    return g_replayThread->pool;
}

} // namespace

struct AutoCheckoutManage::Replay {
    AutoCheckoutScript script;
    QString payType;
    QString orderAmount;
    QString paidAmount;
    std::int64_t posProcess = 0;
    AutoCheckoutTimings timings;
    quint64 epoch = 0;
};

int AutoCheckoutManage::tenderOf(const QString& payType) {
    for (int tender = 0; tender < SettingAutoCheckout::TenderCount; ++tender) {
        if (payType == QLatin1String(kTenderCodes[tender]))
            return tender;
    }
    return -1;
}

void AutoCheckoutManage::start(const QString& payType, const QString& orderAmount,
                               const QString& paidAmount) {
    CacheManage* cache = CacheManage::getInstance();
    KvUiManage* ui = KvUiManage::getInstance();
    const QPointer<SettingAutoCheckout> settings = cache->settingAutoCheckout;
    const QPointer<SettingCheckout> checkout = cache->settingCheckout;
    const bool foreignScan = MainLogic::getInstance()->scanFromOtherApp;
    const bool isOpen = settings && settings->isOpen();
    const bool allCheckout = settings && settings->allCheckout();
    const QByteArray payment =
        QStringLiteral("%1, order %2, paid %3").arg(payType, orderAmount, paidAmount).toUtf8();

    // Hiding the form hands the foreground back to the POS window the switcher remembered.
    if (foreignScan || (checkout && checkout->isAutoCloseForm()) || (isOpen && allCheckout)) {
        if (QWidget* form = ui->currentForm)
            form->hide();
    }
    if (!isOpen) {
        qInfo("auto checkout: %s: auto checkout is off", payment.constData());
        return;
    }
    if (!allCheckout && !foreignScan) {
        qInfo("auto checkout: %s: the payment was not scanned while the POS was in front",
              payment.constData());
        return;
    }
    const int tender = tenderOf(payType);
    if (tender < 0) {
        qInfo("auto checkout: %s: no script for this tender", payment.constData());
        return;
    }
    Replay replay;
    replay.script = cache->autoCheckoutScript(tender);
    if (!replay.script.valid || !acts(replay.script)) {
        qInfo("auto checkout: %s: the tender's script does nothing", payment.constData());
        return;
    }
    if (!platform::input().isAvailable()) {
        qCritical("auto checkout: %s: this system takes no synthetic input; nothing replayed",
                  payment.constData());
        return;
    }
    const quintptr posWindow = ui->foreignWindow;
    replay.posProcess = posWindow ? platform::desktop().windowProcessId(posWindow) : 0;
    if (replay.posProcess == 0 || replay.posProcess == QCoreApplication::applicationPid()) {
        qCritical("auto checkout: %s: the POS window is not known; nothing replayed", payment.constData());
        return;
    }
    // The hook whose shield the replay sets is made here, on the GUI thread it belongs to.
    ScannerHook::getInstance();
    replay.payType = payType;
    replay.orderAmount = orderAmount;
    replay.paidAmount = paidAmount;
    replay.timings = AutoCheckoutTimings::current();
    replay.epoch = currentEpoch();
    qInfo("auto checkout: %s: replay queued", payment.constData());
    const auto underWay = std::make_shared<ReplayUnderWay>();
    replayPool().start(new KvRunnable([replay, underWay]() { runSteps(replay); }), 0);
}

void AutoCheckoutManage::runSteps(const Replay& replay) {
    if (isCancelled(replay.epoch))
        return;
    const AutoCheckoutScript& script = replay.script;
    const QByteArray tender = replay.payType.toUtf8();
    if (script.shieldKeyboard)
        ScannerHook::getInstance()->setShieldEntityInput(true);
    platform::Input& input = platform::input();
    int cursorX = 0;
    int cursorY = 0;
    const bool cursorKnown = input.cursorPosition(&cursorX, &cursorY);
    const auto restore = qScopeGuard([&]() {
        if (cursorKnown)
            input.moveCursor(cursorX, cursorY);
        ScannerHook::getInstance()->setShieldEntityInput(false);
    });

    const int delay = boundedPause(script.delayMillisecond);
    const int period = boundedPause(script.periodSecond);
    const Clock::time_point handBackDeadline =
        Clock::now() + std::chrono::milliseconds(delay + std::max(replay.timings.handBackGraceMs, 0));
    const auto pause = [&](int ms) {
        if (pauseFor(ms, replay.epoch))
            return true;
        qInfo("auto checkout: %s: replay cancelled", tender.constData());
        return false;
    };
    // Input goes only to the POS: before each action its window must have the foreground (until the
    // deadline the replay waits for the hand-back).
    const auto posReady = [&](int stepIndex) {
        for (;;) {
            if (isCancelled(replay.epoch))
                return pause(0);
            if (posInFront(replay.posProcess))
                return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(handBackDeadline - Clock::now())
                    .count();
            if (left <= 0) {
                qInfo("auto checkout: %s: stopped before step %d: the POS window is not in front",
                      tender.constData(), stepIndex + 1);
                return false;
            }
            if (!pause(std::min<int>(static_cast<int>(left), kHandBackPollMs)))
                return false;
        }
    };

    if (!pause(delay))
        return;
    const QString amount = script.inputAmount == 0 ? replay.orderAmount : replay.paidAmount;
    bool amountTyped = false;
    for (int i = 0; i < script.steps.size(); ++i) {
        if (script.step > -1 && script.step == i) {
            if (!posReady(i))
                return;
            typeAmount(amount);
            amountTyped = true;
            if (!pause(period))
                return;
        }
        const AutoCheckoutStep& step = script.steps.at(i);
        if (step.stepType == StepData::StepKey) {
            if (step.clickCount <= 0 || step.nativeKey == 0)
                continue;
            const std::vector<int> keys = combination(step.nativeKey, step.nativeMods);
            for (int press = 0; press < step.clickCount; ++press) {
                if (press > 0 && !pause(replay.timings.pressGapMs))
                    return;
                if (!posReady(i))
                    return;
                KeyboardUtil::PressKey(keys);
            }
            if (!pause(period))
                return;
        } else if (step.stepType == StepData::StepClick) {
            if (step.x < 0 || step.y < 0)
                continue;
            if (!posReady(i))
                return;
            KeyboardUtil::MouseClick(step.x, step.y);
            if (!pause(period))
                return;
        }
    }
    if (script.step == kAfterLastStep && !amountTyped) {
        if (!posReady(kAfterLastStep))
            return;
        typeAmount(amount);
    }
    qInfo("auto checkout: %s: replay done", tender.constData());
}

void AutoCheckoutManage::typeAmount(const QString& amount) {
    if (amount.isEmpty()) {
        qInfo("auto checkout: the amount is empty; nothing typed");
        return;
    }
    for (const QChar c : amount) {
        if (c == QLatin1Char('.'))
            KeyboardUtil::PressKey(kKeypadPoint);
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            KeyboardUtil::PressKey(kKeypadZero + (c.unicode() - '0'));
        else
            qInfo("auto checkout: the amount's character \"%s\" has no keypad key; left out",
                  QString(c).toUtf8().constData());
    }
}

bool AutoCheckoutManage::isReplaying() {
    std::lock_guard<std::mutex> lock(g_underWayMutex);
    return g_underWay > 0;
}

void AutoCheckoutManage::afterReplays(std::function<void()> then) {
    if (!then)
        return;
    {
        std::lock_guard<std::mutex> lock(g_underWayMutex);
        if (g_underWay > 0) {
            g_afterReplays.push_back(std::move(then));
            return;
        }
    }
    runOnUi(std::move(then));
}

bool AutoCheckoutManage::waitForDone(int timeoutMs) {
    return !g_replayThread.exists() || replayPool().waitForDone(timeoutMs);
}

void AutoCheckoutManage::cancelAll() {
    moveEpochOn();
    if (!g_replayThread.exists())
        return;
    replayPool().clear();
    replayPool().waitForDone(kCancelWaitMs);
}
