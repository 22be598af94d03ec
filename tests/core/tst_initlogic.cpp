// The post-login initialisation, logout and the start-up task, with the whole program assembled
// by its own wiring on the platform fakes and a cashier logged in at the sandbox. The hot keys are
// seen through the platform's fake, and the login window that logout shows is watched as it shows.
#include "../scanner/KeyScript.h"
#include "LoggedInFixture.h"
#include "LoggedLines.h"
#include "ShownMessages.h"
#include "StartupLine.h"

#include "capture/IdentityLogic.h"
#include "checkout/MainLogic.h"
#include "model/settings/SettingIdentify.h"
#include "model/settings/SettingScan.h"
#include "model/settings/SettingShortCut.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "service/SettingHelper.h"
#include "service/SocketAction.h"
#include "session/CoreTimings.h"
#include "session/WindowSuspend.h"
#include "shell/InitLogic.h"
#include "shell/LoginForm.h"
#include "ui/BaseDialog.h"
#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"
#include "ui/LoadingDialog.h"
#include "ui/MessageDialog.h"
#include "ui/Toast.h"

#include "media/MediaPlayer.h"
#include "platform/fake/FakeHotKeys.h"
#include "platform/fake/FakeInput.h"
#include "platform/fake/FakeKeyboardHookSource.h"
#include "platform/fake/FakeSystem.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

namespace {

constexpr int kKeepAliveMs = 100;
constexpr int kF1 = 0x70;

const QString kWeChatCode = QStringLiteral("130000000000000001");
const QString kAlipayCode = QStringLiteral("280000000000000001");

// The seams the core fills; none may be left recording.
const QStringList kCoreHooks{QStringLiteral("logout"), QStringLiteral("initAfterLogin"),
                             QStringLiteral("deviceCode")};

// A dialog that, like the payment result dialog, ends its work through its own close routine.
class RoutineDialog : public BaseDialog {
public:
    bool closedForLogout = false;
    void closeForLogout() override {
        closedForLogout = true;
        BaseDialog::closeForLogout();
    }
};

// Writes the scanner settings into "config.ini" as the scan page saves them.
struct ScanSettings {
    bool scan = true;
    bool alwaysOnline = false;
    bool wx = true, ali = true, member = true, unionPay = true;
    // A minute: a burst pushed by a test thread that the machine stalls is still one burst.
    int delay = 60000;
    void save() const {
        SettingScan setting;
        setting.setOpenScanMonitor(scan);
        setting.setOpenAlwaysOnline(alwaysOnline);
        setting.setWxPay(wx);
        setting.setAliPay(ali);
        setting.setMemberPay(member);
        setting.setUnionPay(unionPay);
        setting.setDelayTime(delay);
        QVERIFY(SettingHelper::save(&setting));
    }
};

// The keep-alive timer too slow to tick by itself while the object lives: the test drives the
// ticks.
struct KeepAliveTickedByHand {
    KeepAliveTickedByHand() {
        CoreTimings slow = timings;
        slow.keepAliveMs = 3600 * 1000;
        CoreTimings::set(slow);
    }
    ~KeepAliveTickedByHand() { CoreTimings::set(timings); }
    CoreTimings timings = CoreTimings::current();
};

QJsonObject bodyOf(const QJsonValue& entry) {
    const QJsonValue body = entry.toObject().value(QStringLiteral("body"));
    return body.isObject() ? body.toObject() : QJsonDocument::fromJson(body.toString().toUtf8()).object();
}

bool noneRecording(const QStringList& unwired) {
    for (const QString& name : kCoreHooks)
        if (unwired.contains(name))
            return false;
    return true;
}

bool anyMessageShown() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<MessageDialog*>(widget) && widget->isVisible())
            return true;
    return false;
}

} // namespace

class TestInitLogic : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        logged::start(); // for the start-up line, written when logout first shows the login window
        CoreTimings timings;
        timings.keepAliveMs = kKeepAliveMs;
        CoreTimings::set(timings);
        QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));

        // Recorders of what the login and logout start and stop.
        m_program.fakes().hotKeys->setObserver([this](bool registering, int, int) {
            if (registering) {
                m_calls << QStringLiteral("hotkeys hook:%1 capture:%2 socket:%3")
                               .arg(hookInstalled())
                               .arg(capturing())
                               .arg(SocketAction::getInstance()->socketState());
            } else {
                m_calls << QStringLiteral("stop hotkeys capture:%1 floating:%2")
                               .arg(capturing())
                               .arg(floatingShown());
            }
        });
        // The login window that logout shows, as it shows.
        qApp->installEventFilter(this);
        connect(KvUiManage::getInstance(), &KvUiManage::refresh_tray_icon, this,
                [this](int state) { m_calls << QStringLiteral("tray:%1").arg(state); });
        // Scanned codes arrive on a pool thread; they are collected on this one.
        connect(KvUiManage::getInstance(), &KvUiManage::request_code, this,
                [this](int kind, QString code) { m_codes << QStringLiteral("%1:%2").arg(kind).arg(code); });
    }

    void init() {
        QVERIFY(m_program.sandbox().control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
        ScanSettings().save();
        // One saved hot key: F1 opens the checkout page.
        SettingShortCut hotKeys;
        hotKeys.setList({QVariantMap{{"keyText", "F1"}, {"nativeKey", kF1}, {"nativeMods", 0}, {"tag", 1}}});
        QVERIFY(SettingHelper::save(&hotKeys));
        // Amount capture on, reading a POS control's text.
        InitLogic::initSettings();
        SettingIdentify* identify = CacheManage::getInstance()->settingIdentify;
        identify->setIsOpenMonitor(true);
        identify->setType(SettingIdentify::ModeWindow);
        identify->ensureHwndFormData();
        m_calls.clear();
        m_codes.clear();
    }

    void cleanup() {
        m_program.logOut();
        DialogManage::closeAllMessages();
        QVERIFY(noneRecording(HttpAction::getInstance()->hooks.unwiredCalls));
    }

    // The login runs the initialisation in its order: settings and tray, floating window,
    // payment controller and scanner, capture, hot keys, websocket.
    void loginStartsTheServicesInOrder() {
        QVERIFY(!capturing());
        QVERIFY(m_program.logIn());
        QCOMPARE(m_calls, QStringList({QStringLiteral("tray:1"),
                                       QStringLiteral("hotkeys hook:1 capture:1 socket:0")}));
        QVERIFY(m_program.fakes().hotKeys->isRegistered(kF1, 0));
        QVERIFY(m_program.waitForSocketLogin());
        CacheManage* cache = CacheManage::getInstance();
        QVERIFY(cache->settingCheckout && cache->settingPrint && cache->settingTemplate &&
                cache->settingSystem && cache->settingAutoCheckout && cache->settingIdentify);
        QVERIFY(cache->settingAutoCheckout->cashDataObject()); // its scripts were made
        // Forms stay in front as the system settings say.
        cache->settingSystem->setIsSetTopMost(false);
        QVERIFY(!KvUiManage::getInstance()->keepFormsOnTop());
        cache->settingSystem->setIsSetTopMost(true);
        QVERIFY(KvUiManage::getInstance()->keepFormsOnTop());
        // The desk code was asked for with this terminal's device code.
        const QJsonArray desk = m_program.sandbox().requests(QStringLiteral("/api/Staff/getDeskCode"));
        QCOMPARE(desk.size(), 1);
        QVERIFY(!InitLogic::deviceCode().isEmpty());
        QCOMPARE(bodyOf(desk.first()).value(QStringLiteral("bindCode")).toString(), InitLogic::deviceCode());

        // A scanned code goes to the event bus as it was recognised, and the payment controller,
        // made before the hook was armed, hands it to the checkout page.
        pushBurst(kWeChatCode);
        QTRY_COMPARE(m_codes, QStringList{QStringLiteral("0:") + kWeChatCode});
        QTRY_VERIFY(KvUiManage::getInstance()->forms.value(QStringLiteral("CheckoutChildForm")) &&
                    KvUiManage::getInstance()->forms.value(QStringLiteral("CheckoutChildForm"))->isVisible());
    }

    // A second login keeps the settings objects as they were left (no reading of "config.ini")
    // and reloads only the scanner's.
    void secondLoginKeepsSettingsAndReloadsTheScanner() {
        QVERIFY(m_program.logIn());
        const QPointer<SettingSystem> system = CacheManage::getInstance()->settingSystem;
        system->setOpacity(55);
        SettingSystem saved;
        saved.setOpacity(20);
        QVERIFY(SettingHelper::save(&saved));
        ScanSettings scan;
        scan.wx = false;
        scan.save();
        m_program.logOut();

        QVERIFY(m_program.logIn());
        QCOMPARE(CacheManage::getInstance()->settingSystem, system);
        QCOMPARE(system->opacity(), 55);
        pushBurst(kWeChatCode);
        pushBurst(kAlipayCode);
        QTRY_COMPARE(m_codes, QStringList{QStringLiteral("0:") + kAlipayCode});
    }

    // The hook runs only with scanning on and a delay above 0; with every channel off it still
    // runs (with an empty list): no burst is a code.
    void hookArmedAsTheSettingsSay_data() {
        QTest::addColumn<bool>("scan");
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("channels");
        QTest::addColumn<bool>("armed");
        QTest::newRow("on") << true << 150 << true << true;
        QTest::newRow("scanning off") << false << 150 << true << false;
        QTest::newRow("delay 0") << true << 0 << true << false;
        QTest::newRow("delay below 0") << true << -5 << true << false;
        QTest::newRow("every channel off") << true << 150 << false << true;
    }
    void hookArmedAsTheSettingsSay() {
        QFETCH(bool, scan);
        QFETCH(int, delay);
        QFETCH(bool, channels);
        QFETCH(bool, armed);
        ScanSettings settings;
        settings.scan = scan;
        settings.delay = delay;
        settings.wx = settings.ali = settings.member = settings.unionPay = channels;
        settings.save();
        QVERIFY(m_program.logIn());
        QCOMPARE(hookInstalled(), armed);
        if (armed && !channels) {
            pushBurst(kWeChatCode);
            QTest::qWait(300);
            QVERIFY(m_codes.isEmpty());
        }
    }

    // Keep-alive mode: the ticks arm the hook, until logout; the next login starts them again, and
    // saving the scan page keeps them going.
    void keepAliveTicksUntilLogout() {
        ScanSettings settings;
        settings.alwaysOnline = true;
        settings.save();
        platform::FakeKeyboardHookSource* keyboard = m_program.fakes().keyboard;
        QVERIFY(m_program.logIn());
        QCOMPARE(m_calls.filter(QStringLiteral("hotkeys hook:0")).size(), 1); // not yet at once
        QTRY_VERIFY(hookInstalled());
        int installs = keyboard->installCount();
        QTRY_VERIFY(keyboard->installCount() > installs); // idle: each tick installs it anew

        m_program.logOut();
        QVERIFY(!hookInstalled());
        installs = keyboard->installCount();
        QTest::qWait(5 * kKeepAliveMs);
        QCOMPARE(keyboard->installCount(), installs);

        QVERIFY(m_program.logIn());
        QTRY_VERIFY(hookInstalled());
        installs = keyboard->installCount();
        QTRY_VERIFY(keyboard->installCount() > installs);
        // Saving the scan page reloads the settings and the ticks go on.
        InitLogic::getInstance()->initScanner();
        installs = keyboard->installCount();
        QTRY_VERIFY(keyboard->installCount() > installs);
    }

    // A tick installs the hook anew only when no key arrived since the last tick: a hook that
    // receives keys (a burst may be under way) is left alone, an idle or dropped one is replaced.
    // Nothing is typed to find out. The ticks are driven here, one by one.
    void keepAliveReplacesOnlyAHookThatHeardNothing() {
        KeepAliveTickedByHand ticks;
        platform::FakeKeyboardHookSource* keyboard = m_program.fakes().keyboard;
        InitLogic* core = armedWithKeepAlive(ScanSettings());
        QVERIFY(core);
        m_program.fakes().input->clear();
        const int installs = keyboard->installCount();

        core->refreshScanner();
        QCOMPARE(keyboard->installCount(), installs + 1);
        QVERIFY(m_program.fakes().input->events().empty());
        keyboard->pushKey('1', true, 5000); // held: it may start a burst
        keyboard->pushKey('1', false, 5003);
        core->refreshScanner();
        QCOMPARE(keyboard->installCount(), installs + 1);
        keyboard->pushKey('A', true, 5006);
        core->refreshScanner();
        QCOMPARE(keyboard->installCount(), installs + 1);
        keyboard->setDropped(true);
        keyboard->pushKey('B', true, 5009); // passes by a dropped hook
        core->refreshScanner();
        QCOMPARE(keyboard->installCount(), installs + 2);
    }

    // While only the mouse is used, every tick installs the hook anew; a tick leaves a hook that
    // holds a click alone (here a press keeping the hand's gap to the one before), so that the
    // hand's release never passes while no hook is installed and reaches the window before the
    // press. The ticks are driven here.
    void keepAliveLeavesAHookThatHoldsAClick() {
        KeepAliveTickedByHand ticks;
        platform::FakeKeyboardHookSource* keyboard = m_program.fakes().keyboard;
        platform::FakeInput* input = m_program.fakes().input;
        InitLogic* core = armedWithKeepAlive(ScanSettings());
        QVERIFY(core);
        // The second press waits until a minute passed since the first went.
        input->setDoubleClickTimeMs(60000);
        const auto restore = qScopeGuard([input] { input->setDoubleClickTimeMs(500); });
        const auto pushMouse = [keyboard](const QString& script, std::uint32_t time) {
            for (const keyscript::Step& step : keyscript::parseSteps(script, time))
                keyboard->pushMouse(step.mouse);
        };
        pushMouse(QStringLiteral("@"), 5000);
        core->refreshScanner();
        const int installs = keyboard->installCount();
        pushMouse(QStringLiteral("@v"), 70000);
        QVERIFY(keyboard->deliveries().back().swallowed);
        core->refreshScanner();
        core->refreshScanner();
        QCOMPARE(keyboard->installCount(), installs);
        // A logout keeps the hand's gap too (the usual double-click time again): the hook goes once
        // the press went, and leaves nothing held for the next login to take over.
        input->setDoubleClickTimeMs(500);
        m_program.logOut();
        QTRY_VERIFY(!keyboard->isInstalled());
    }

    // The system drops the mouse hook on its own while the keys go on (a tick that sees keys
    // leaves the hook alone): a tick that saw keys but no mouse event at all installs the mouse
    // hook alone anew, keys held and the keyboard hook untouched, and clicks are kept behind held
    // digits again. A mouse that hears moves is left alone. The ticks are driven here.
    void keepAliveRenewsAMouseHookThatHeardNothing() {
        KeepAliveTickedByHand ticks;
        ScanSettings settings;
        settings.delay = 60000; // no silence gives held digits back meanwhile
        platform::FakeKeyboardHookSource* keyboard = m_program.fakes().keyboard;
        InitLogic* core = armedWithKeepAlive(settings);
        QVERIFY(core);
        const int installs = keyboard->installCount();
        const int renewals = keyboard->mouseRenewCount();
        const auto pushMouse = [keyboard](const QString& script, std::uint32_t time) {
            for (const keyscript::Step& step : keyscript::parseSteps(script, time))
                keyboard->pushMouse(step.mouse);
        };
        const auto lastClickReachedTheHook = [keyboard] {
            const auto deliveries = keyboard->deliveries();
            for (auto it = deliveries.rbegin(); it != deliveries.rend(); ++it) {
                if (it->isMouse)
                    return it->swallowed; // held back behind the digit, so the hook had it
            }
            return false;
        };

        // Keys and a move: both hooks are alive.
        keyboard->pushKey('A', true, 5000);
        pushMouse(QStringLiteral("~"), 5003);
        core->refreshScanner();
        keyboard->pushKey('B', true, 5006);
        pushMouse(QStringLiteral("~"), 5009);
        core->refreshScanner();
        QCOMPARE(keyboard->installCount(), installs);
        QCOMPARE(keyboard->mouseRenewCount(), renewals);

        // The mouse hook dropped while the keys go on: a click overtakes the digit held.
        keyboard->setMouseDropped(true);
        keyboard->pushKey('1', true, 6000);
        keyboard->pushKey('1', false, 6003);
        pushMouse(QStringLiteral("@"), 6006);
        QVERIFY(!lastClickReachedTheHook());
        m_program.fakes().input->clear();
        core->refreshScanner();
        QCOMPARE(keyboard->mouseRenewCount(), renewals + 1);
        QCOMPARE(keyboard->installCount(), installs);
        QVERIFY(m_program.fakes().input->events().empty()); // the digit is still held
        pushMouse(QStringLiteral("@"), 6009);
        QVERIFY(lastClickReachedTheHook());
        // The digit goes first, when its run ends (here by a letter).
        keyboard->pushKey('A', true, 6012);
        QTRY_VERIFY(!m_program.fakes().input->events().empty());
        const auto given = m_program.fakes().input->events();
        QCOMPARE(given.front().kind, platform::FakeInput::Kind::KeyDown);
        QCOMPARE(given.front().virtualKey, int('1'));
    }

    // Logout closes what is open (dialogs, a message, the loading dialog), fails the request that
    // waits for a new token, then stops the services, clears the login and closes the websocket.
    void logoutClosesEverything() {
        QVERIFY(m_program.logIn());
        QVERIFY(m_program.waitForSocketLogin());
        auto* plain = new BaseDialog();
        plain->show();
        auto* routine = new RoutineDialog();
        routine->show();
        const QPointer<BaseDialog> plainAlive(plain);
        const QPointer<RoutineDialog> routineAlive(routine);
        DialogManage::showTip(QStringLiteral("一条提示"), 2);
        DialogManage::showLoading(QStringLiteral("加载中"));
        QVERIFY(anyMessageShown());
        QVERIFY(LoadingDialog::getInstance()->isVisible());

        // A request meets an expired token while the refresh takes its time.
        SandboxProcess& sandbox = m_program.sandbox();
        QVERIFY(sandbox.control(QStringLiteral("tokens"), {{"expire", "access"}}).value("ok").toBool());
        QVERIFY(sandbox
                    .control(QStringLiteral("fault"),
                             {{"path", QString::fromLatin1(HttpAction::REFRESH_TOKEN_PATH)},
                              {"kind", "delay"},
                              {"delay_ms", 3000}})
                    .value("ok")
                    .toBool());
        QList<RESPONSE_STATUS> answers;
        HttpAction::getInstance()->post(
            "/api/Staff/userList", QJsonObject{{"getTime", QDateTime::currentMSecsSinceEpoch()}},
            [&answers](RESPONSE_STATUS status, HttpData) { answers << status; }, false, false);
        QTRY_VERIFY(HttpAction::getInstance()->isRefreshing());
        QVERIFY(answers.isEmpty());
        m_calls.clear();

        InitLogic::logout(true);
        QVERIFY(routine->closedForLogout);
        QTRY_VERIFY(!plainAlive && !routineAlive); // closed and deleted
        QVERIFY(BaseDialog::openDialogs.isEmpty());
        QVERIFY(!anyMessageShown());
        QVERIFY(!LoadingDialog::getInstance()->isVisible());
        QCOMPARE(answers.size(), 1);
        QVERIFY(answers.first() != RESPONSE_SUCCESS);
        QCOMPARE(m_calls, QStringList({QStringLiteral("stop hotkeys capture:1 floating:1"),
                                       QStringLiteral("login form socket:0 floating:0")}));
        QVERIFY(!CacheManage::getInstance()->loginResult);
        QVERIFY(m_program.fakes().hotKeys->registered().empty());
        QVERIFY(!SocketAction::getInstance()->isLogin);
        // The websocket stays closed.
        QTest::qWait(500);
        QCOMPARE(SocketAction::getInstance()->socketState(), QAbstractSocket::UnconnectedState);
    }

    // Asked first, "no" changes nothing.
    void answeringNoChangesNothing_data() {
        QTest::addColumn<bool>("exit");
        QTest::addColumn<QString>("question");
        QTest::newRow("logout") << false << QStringLiteral("是否确认退出帐号？");
        QTest::newRow("exit") << true << QStringLiteral("是否确认退出程序？");
    }
    void answeringNoChangesNothing() {
        QFETCH(bool, exit);
        QFETCH(QString, question);
        QVERIFY(m_program.logIn());
        QVERIFY(m_program.waitForSocketLogin());
        m_calls.clear();
        if (exit)
            InitLogic::exitApp(false);
        else
            InitLogic::logout(false);
        MessageDialog* dialog = shown::messageDialog(question);
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        QTRY_VERIFY(!anyMessageShown());
        QTest::qWait(200);
        QVERIFY(m_calls.isEmpty());
        QVERIFY(CacheManage::getInstance()->loginResult);
        QVERIFY(SocketAction::getInstance()->isLogin);
        QVERIFY(hookInstalled());
        QVERIFY(capturing());
        QVERIFY(!InitLogic::isExiting());
    }

    // The service ends the login: a forced logout over the websocket, or a request answered -2.
    void serviceEndsTheLogin_data() {
        QTest::addColumn<bool>("kick");
        QTest::newRow("forced logout") << true;
        QTest::newRow("login expired") << false;
    }
    void serviceEndsTheLogin() {
        QFETCH(bool, kick);
        QVERIFY(m_program.logIn());
        QVERIFY(m_program.waitForSocketLogin());
        if (kick) {
            QVERIFY(m_program.sandbox()
                        .control(QStringLiteral("kick"), {{"username", "cashier01"}})
                        .value(QStringLiteral("ok"))
                        .toBool());
        } else {
            QVERIFY(m_program.sandbox()
                        .control(QStringLiteral("tokens"), {{"expire", "login"}})
                        .value(QStringLiteral("ok"))
                        .toBool());
            HttpAction::getInstance()->userList();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!CacheManage::getInstance()->loginResult, 10000);
        QVERIFY(m_calls.contains(QStringLiteral("login form socket:0 floating:0")));
        QVERIFY(!hookInstalled());
        QVERIFY(anyMessageShown()); // what the service said
        QVERIFY(noneRecording(HttpAction::getInstance()->hooks.unwiredCalls));
    }

    // The start-up task: the desk code while logged in, and log and crash files older than a
    // week deleted (folders and younger files kept); the voice player's errors become toasts.
    void startupTask() {
        const QString log = m_program.programDir() + QStringLiteral("/Log");
        const QDateTime now = QDateTime::currentDateTime();
        const auto makeFile = [&](const QString& name, int daysOld) {
            QDir().mkpath(QFileInfo(log + name).absolutePath());
            QFile file(log + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            file.flush(); // the write would change the time again
            QVERIFY(file.setFileTime(now.addDays(-daysOld), QFileDevice::FileModificationTime));
        };
        makeFile(QStringLiteral("/2000-01-01.log"), 8);
        makeFile(QStringLiteral("/2000-01-03.log"), 6);
        makeFile(QStringLiteral("/Dmp/Dump_2000-01-01-10-00-00.dmp"), 8);
        makeFile(QStringLiteral("/Dmp/Dump_2000-01-03-10-00-00.dmp"), 6);
        makeFile(QStringLiteral("/old/a.txt"), 30);

        // Logged out: no desk code is asked for.
        InitLogic::runStartupTask();
        LoggedInFixture::settle();
        QVERIFY(m_program.sandbox().requests(QStringLiteral("/api/Staff/getDeskCode")).isEmpty());
        QVERIFY(!QFileInfo::exists(log + QStringLiteral("/2000-01-01.log")));
        QVERIFY(QFileInfo::exists(log + QStringLiteral("/2000-01-03.log")));
        QVERIFY(!QFileInfo::exists(log + QStringLiteral("/Dmp/Dump_2000-01-01-10-00-00.dmp")));
        QVERIFY(QFileInfo::exists(log + QStringLiteral("/Dmp/Dump_2000-01-03-10-00-00.dmp")));
        QVERIFY(!QFileInfo::exists(log + QStringLiteral("/old/a.txt")));
        QVERIFY(QFileInfo(log + QStringLiteral("/old")).isDir());

        QVERIFY(m_program.logIn());
        QVERIFY(m_program.sandbox().control(QStringLiteral("requests"), {}, "DELETE").value("ok").toBool());
        InitLogic::runStartupTask();
        LoggedInFixture::settle();
        const QJsonArray desk = m_program.sandbox().requests(QStringLiteral("/api/Staff/getDeskCode"));
        QCOMPARE(desk.size(), 1);
        QCOMPARE(bodyOf(desk.first()).value(QStringLiteral("bindCode")).toString(), InitLogic::deviceCode());

        // Written once, by the first login window (the first logout of this run made it).
        const QString startLine = expectedStartupLine();
        InitLogic::logStartup();
        QCOMPARE(logged::lines().count(startLine), 1);
        QVERIFY(MediaPlayer::getInstance()->errorCallback);
        MediaPlayer::getInstance()->errorCallback(QStringLiteral("无法打开文件"));
        QTRY_VERIFY(shown::toastTexts().contains(QStringLiteral("语音播报出错：无法打开文件")));
    }

public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<LoginForm*>(watched))
            m_calls << QStringLiteral("login form socket:%1 floating:%2")
                           .arg(SocketAction::getInstance()->socketState())
                           .arg(floatingShown());
        return QObject::eventFilter(watched, event);
    }

private:
    bool hookInstalled() const { return m_program.fakes().keyboard->isInstalled(); }
    // Logged in with these scan settings and the keep-alive mode on, the hook armed once; null when
    // either failed.
    InitLogic* armedWithKeepAlive(ScanSettings settings) {
        settings.alwaysOnline = true;
        settings.save();
        if (!m_program.logIn())
            return nullptr;
        InitLogic* core = InitLogic::getInstance();
        core->refreshScanner();
        return hookInstalled() ? core : nullptr;
    }
    static bool capturing() { return IdentityLogic::getInstance()->isPolling(); }
    static bool floatingShown() { return WindowSuspend::getInstance()->isVisible(); }

    // A scanner burst: the digits typed 3 ms apart, then Enter.
    void pushBurst(const QString& code) {
        m_keyTime += 60000;
        for (const platform::KeyboardHookEvent& event : keyscript::parse(code + QLatin1Char('#'), m_keyTime))
            m_program.fakes().keyboard->push(event);
    }

    LoggedInFixture m_program;
    QStringList m_calls;
    QStringList m_codes;
    std::uint32_t m_keyTime = 1000;
};

QTEST_MAIN(TestInitLogic)
#include "tst_initlogic.moc"
