#include "InitLogic.h"

#include "LoginForm.h"

#include "capture/IdentityLogic.h"
#include "capture/WindowPicker.h"
#include "checkout/AutoCheckoutManage.h"
#include "checkout/MainLogic.h"
#include "model/GlobalConst.h"
#include "model/PaymentCodePatterns.h"
#include "model/settings/SettingScan.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "service/SettingHelper.h"
#include "service/SocketAction.h"
#include "session/CoreTimings.h"
#include "session/WindowSuspend.h"
#include "settings/ShortCutManage.h"
#include "ui/BaseDialog.h"
#include "ui/DialogManage.h"
#include "ui/KvRunnable.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include "AppPaths.h"
#include "FileUtil.h"
#include "SystemUtil.h"
#include "media/MediaPlayer.h"
#include "scanner/ScannerHook.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSysInfo>
#include <QThreadPool>
#include <QtDebug>

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> g_exiting{false};

// Creates and loads one shared settings object when the cache holds none.
template <class T> T* ensureSetting(QPointer<T>& slot) {
    if (slot)
        return nullptr;
    T* setting = new T();
    slot = setting;
    SettingHelper::load(setting);
    return setting;
}

// Asks the question first; a "yes" runs next with true (confirmed), a "no" does nothing.
void askFirst(const QString& question, void (*next)(bool)) {
    DialogManage::showConfirm(question, [next](bool yes) {
        if (yes)
            next(true);
    });
}

// Closes the websocket without reconnecting and stops the fallback polling of notices.
void closeSocket() {
    SocketAction* socket = SocketAction::getInstance();
    socket->closeAndReconnect(false, false);
    socket->stopPollTimer();
}

// The system's version for the start-up line: Windows' version code, the kernel's elsewhere.
QString systemVersionText() {
#ifdef Q_OS_WIN
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QString::number(static_cast<int>(QSysInfo::windowsVersion()));
    QT_WARNING_POP
#else
    return QSysInfo::kernelVersion();
#endif
}

} // namespace

InitLogic* InitLogic::getInstance() {
    static std::atomic<InitLogic*> instance{nullptr};
    static QMutex mutex;
    InitLogic* current = instance.load(std::memory_order_acquire);
    if (!current) {
        QMutexLocker locker(&mutex);
        current = instance.load(std::memory_order_relaxed);
        if (!current) {
            current = new InitLogic();
            instance.store(current, std::memory_order_release);
        }
    }
    return current;
}

InitLogic::InitLogic() : QObject(nullptr), links(CoreLinks::instance()) {
    // The instance belongs to the GUI thread, whichever thread asks first.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
    links.setLogout(&InitLogic::logout);
    links.setExitApp(&InitLogic::exitApp);
    links.setInitScanner([this]() { initScanner(); });
}

void InitLogic::initAfterLogin() {
    InitLogic* self = getInstance();
    initSettings();
    WindowSuspend::getInstance()->applySetting();
    self->initScanner();
    IdentityLogic::getInstance()->startMonitor();
    ShortCutManage::getInstance()->start();
    SocketAction::getInstance()->connectSocket();
}

void InitLogic::initSettings() {
    CacheManage* cache = CacheManage::getInstance();
    ensureSetting(cache->settingCheckout);
    ensureSetting(cache->settingPrint);
    ensureSetting(cache->settingTemplate);
    ensureSetting(cache->settingSystem);
    if (SettingAutoCheckout* autoCheckout = ensureSetting(cache->settingAutoCheckout))
        autoCheckout->ensureData();
    ensureSetting(cache->settingIdentify);
    emit KvUiManage::getInstance()->refresh_tray_icon(cache->settingSystem->isShowTrayIcon() ? 1 : 0);
}

void InitLogic::initScanner() {
    // The payment controller listens for scanned codes before the hook can report one.
    MainLogic::getInstance();
    if (!settingScan)
        settingScan = new SettingScan();
    if (keepAliveTimer)
        keepAliveTimer->stop();
    SettingHelper::load(settingScan);
    // The patterns are fixed; the list changes only with the settings, so it is built here.
    m_matchList = PaymentCodePatterns::forChannels(settingScan->wxPay(), settingScan->aliPay(),
                                                   settingScan->memberPay(), settingScan->unionPay());
    if (settingScan->openAlwaysOnline() && settingScan->openScanMonitor()) {
        if (!keepAliveTimer) {
            keepAliveTimer = new QTimer(this);
            connect(keepAliveTimer, &QTimer::timeout, this, &InitLogic::refreshScanner);
        }
        keepAliveTimer->start(CoreTimings::current().keepAliveMs);
        return;
    }
    refreshScanner();
}

void InitLogic::refreshScanner() {
    if (!settingScan)
        return;
    ScannerHook* hook = ScannerHook::getInstance();
    hook->setMatchString(m_matchList);
    // Called on a pool thread of the device library; the payment controller receives it queued.
    hook->setCallback(
        [](int kind, QString code) { emit KvUiManage::getInstance()->request_code(kind, code); });
    // Nothing arms the hook while nobody is logged in (a tick that was under way at logout).
    const bool loggedIn = CacheManage::getInstance()->loginResult;
    if (loggedIn && settingScan->openScanMonitor() && settingScan->delayTime() > 0) {
        hook->setDelayInputTime(settingScan->delayTime());
        // A hook that received a key since the last refresh is alive, and may be in the middle
        // of a burst: it is left alone. Otherwise it is installed anew, as the system may have
        // dropped it without a word (nothing is typed to find out). The system drops the mouse
        // hook on its own too: when keys came but not one mouse event (not even a move), the
        // mouse hook alone is installed anew, keys held and the keyboard hook untouched. A hook
        // that holds a click is not replaced under it (while only the mouse is used, every tick
        // would): the hand's release could pass while no hook is installed and reach its window
        // before the press sent later, and the button would stay down. The next tick looks again.
        const bool keysReceived = hook->checkKeysReceived();
        const bool mouseReceived = hook->checkMouseReceived();
        if (!keysReceived && !hook->holdsMouse())
            hook->Start();
        else if (!mouseReceived)
            hook->renewMouseHook();
        return;
    }
    hook->Stop();
    if (keepAliveTimer)
        keepAliveTimer->stop();
}

void InitLogic::logout(bool confirmed) {
    if (!confirmed) {
        askFirst(QStringLiteral("是否确认退出帐号？"), &InitLogic::logout);
        return;
    }
    InitLogic* self = getInstance();
    qInfo("core: logout");
    // Every dialog open now; each close takes its entry out of the list, so a copy is walked.
    const QList<QPointer<QWidget>> dialogs = BaseDialog::openDialogs;
    for (const QPointer<QWidget>& dialog : dialogs) {
        if (BaseDialog* base = qobject_cast<BaseDialog*>(dialog.data()))
            base->closeForLogout();
        else if (dialog)
            dialog->close();
    }
    DialogManage::closeAllMessages();
    DialogManage::hideLoading();
    // Payments that waited for a question closed above end; polls of pending payments run on.
    MainLogic::getInstance()->onLogout();

    ShortCutManage::getInstance()->stop();
    IdentityLogic::getInstance()->stopMonitor();
    if (self->keepAliveTimer)
        self->keepAliveTimer->stop();
    ScannerHook::getInstance()->Stop();
    WindowSuspend::closeWindow();

    // Requests waiting for a new token are answered with a failure before the login goes.
    HttpAction::getInstance()->onLogout();
    CacheManage::getInstance()->closeAll();
    closeSocket();
    showLoginForm();
}

void InitLogic::exitApp(bool confirmed) {
    if (!confirmed) {
        askFirst(QStringLiteral("是否确认退出程序？"), &InitLogic::exitApp);
        return;
    }
    InitLogic* self = getInstance();
    qInfo("core: exit");
    g_exiting = true;
    if (self->keepAliveTimer)
        self->keepAliveTimer->stop();
    // A window pick still running would leave the size-all cursor on the whole desktop.
    WindowPicker::cancelActive();
    // A replay still running ends (cursor back, keyboard no longer shielded) before the hook goes.
    AutoCheckoutManage::cancelAll();
    // The destructor removes the keyboard hook and clears the singleton.
    delete ScannerHook::getInstance();
    emit KvUiManage::getInstance()->refresh_tray_icon(-1);
    closeSocket();
    QCoreApplication::exit(0);
}

void InitLogic::showLoginForm() {
    KvUiManage::getInstance()->showForm<LoginForm>(false);
}

bool InitLogic::isExiting() {
    return g_exiting;
}

void InitLogic::logStartup() {
    static bool started = false;
    if (started)
        return;
    started = true;
    const QString line = QStringLiteral("启动程序:设备版本信息=%1；程序版本信息=V%2")
                             .arg(systemVersionText(), QString::fromLatin1(GlobalConst::VERSION_NAME));
    qInfo("%s", line.toUtf8().constData());
    QThreadPool::globalInstance()->start(new KvRunnable(&InitLogic::runStartupTask), 0);
    MediaPlayer::getInstance()->errorCallback = &InitLogic::reportVoiceError;
}

void InitLogic::runStartupTask() {
    deviceCode();
    // The logged-in state belongs to the GUI thread: it is read there.
    emit KvUiManage::getInstance()->runOnUi([]() {
        if (CacheManage::getInstance()->loginResult)
            HttpAction::getInstance()->getDeskCode();
    });
    FileUtil::deleteFileBefore1Week(AppPaths::filePath(QStringLiteral("/Log/")));
}

void InitLogic::reportVoiceError(const QString& error) {
    const QString text = QStringLiteral("语音播报出错：") + error;
    Toast::showTip(text, 0, true);
    qInfo("%s", text.toUtf8().constData());
}

QString InitLogic::deviceCode() {
    static std::once_flag once;
    static QString code;
    std::call_once(once, []() { code = SystemUtil::getDeviceCode(); });
    return code;
}
