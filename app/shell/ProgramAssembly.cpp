#include "ProgramAssembly.h"

#include "InitLogic.h"
#include "MainForm.h"
#include "UpdateHelper.h"

#include "checkout/CheckoutChildForm.h"
#include "checkout/MainLogic.h"
#include "printing/PrinterLogic.h"
#include "records/HandoverChildForm.h"
#include "records/SettleChildForm.h"
#include "records/TradeChildForm.h"
#include "records/TradeDetailForm.h"
#include "records/TradeLogic.h"
#include "session/PermissionManage.h"
#include "session/TipsSuspend.h"
#include "settings/SettingForm.h"

#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "service/SocketAction.h"
#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"

#include "platform/Desktop.h"
#include "platform/HotKeys.h"
#include "platform/Input.h"
#include "platform/KeyboardHookSource.h"
#include "platform/MouseHookSource.h"
#include "platform/ParallelPort.h"
#include "platform/SerialMonitorControl.h"
#include "platform/Spooler.h"
#include "platform/System.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeHotKeys.h"
#include "platform/fake/FakeInput.h"
#include "platform/fake/FakeKeyboardHookSource.h"
#include "platform/fake/FakeMouseHookSource.h"
#include "platform/fake/FakeParallelPort.h"
#include "platform/fake/FakeSerialMonitor.h"
#include "platform/fake/FakeSpooler.h"
#include "platform/fake/FakeSystem.h"

#include <memory>
#include <mutex>

namespace {

// Installs a new fake and returns it; the slot owns it from now on.
template <class Fake, class Interface> Fake* installFake(void (*install)(std::unique_ptr<Interface>)) {
    auto fake = std::make_unique<Fake>();
    Fake* raw = fake.get();
    install(std::move(fake));
    return raw;
}

PlatformFakes installPlatform(PlatformBackends backends) {
    PlatformFakes fakes;
    if (backends == PlatformBackends::Native)
        return fakes; // each interface makes its native backend on first use
    fakes.system = installFake<platform::FakeSystem>(&platform::installSystem);
    fakes.keyboard = installFake<platform::FakeKeyboardHookSource>(&platform::installKeyboardHookSource);
    fakes.mouse = installFake<platform::FakeMouseHookSource>(&platform::installMouseHookSource);
    fakes.desktop = installFake<platform::FakeDesktop>(&platform::installDesktop);
    fakes.input = installFake<platform::FakeInput>(&platform::installInput);
    fakes.spooler = installFake<platform::FakeSpooler>(&platform::installSpooler);
    fakes.parallelPort = installFake<platform::FakeParallelPort>(&platform::installParallelPort);
    fakes.serialMonitor = installFake<platform::FakeSerialMonitorHost>(&platform::installSerialMonitorHost);
    fakes.hotKeys = installFake<platform::FakeHotKeys>(&platform::installHotKeys);
    return fakes;
}

// ---- one function per subsystem: each fills the seams its subsystem owns ----------------------

// Application core: start-up, post-login initialisation, logout and exit. InitLogic fills its
// CoreLinks (logout, exitApp, initScanner) when it is made, here at the latest.
void wireCore() {
    InitLogic::getInstance();
    HttpActionHooks& hooks = HttpAction::getInstance()->hooks;
    hooks.logout = [](bool confirmed) { InitLogic::logout(confirmed); };
    hooks.initAfterLogin = []() { InitLogic::initAfterLogin(); };
    hooks.deviceCode = []() { return InitLogic::deviceCode(); };
    SocketAction::getInstance()->setLogoutLink([](bool confirmed) { InitLogic::logout(confirmed); });
    KvUiManage::getInstance()->setTopMostSetting([]() {
        const QPointer<SettingSystem> system = CacheManage::getInstance()->settingSystem;
        return system ? system->isSetTopMost() : true;
    });
}

// Permissions: the window switcher's check before a keyed page (the login window itself is shown
// by the core directly).
void wireLogin() {
    KvUiManage::getInstance()->setPermissionCheck(&PermissionManage::check);
}

// Main window and notices: KvUiManage::setMainFormProvider, DialogManage::setPayTipsPresenter /
// setPayTipsSeconds. The floating window is called by the core directly, the tray icon is made by
// the login window; the tabs and menus open pages through CoreLinks.
void wireMainWindow() {
    KvUiManage::getInstance()->setMainFormProvider(
        []() { return qobject_cast<BaseForm*>(KvUiManage::getInstance()->showForm<MainForm>(true)); });
    DialogManage::setPayTipsPresenter(&TipsSuspend::present);
    DialogManage::setPayTipsSeconds([]() {
        const QPointer<SettingCheckout> checkout = CacheManage::getInstance()->settingCheckout;
        return checkout ? checkout->selfConsumeSupendTime() : 0;
    });
}

// Update check and log upload: HttpAction::hooks.updateMaxVersionCode, appendUpdate,
// showUpdateCheckResult; CoreLinks::checkUpdate, uploadLog (the settings page's buttons); the end
// of the program once Update has started.
void wireUpdate() {
    UpdateHelper::wireHooks();
    UpdateHelper::setExitApp([]() { InitLogic::exitApp(true); });
    CoreLinks& links = InitLogic::getInstance()->links;
    links.setCheckUpdate([]() { UpdateHelper::checkUpdate(0); });
    links.setUploadLog(&UpdateHelper::uploadLog);
}

// Payment road and checkout pages: HttpAction::hooks.onMicropayResult, onQueryTradeResult,
// closePayDialogKeepingData, reopenPayDialog; SocketAction's micropay link; CoreLinks::showCheckout.
// (The core makes the payment controller itself.)
void wireCheckout() {
    HttpActionHooks& hooks = HttpAction::getInstance()->hooks;
    hooks.onMicropayResult = [](HttpResult* result, QPointer<PayData> payData) {
        MainLogic::getInstance()->onMicropayResult(result, payData);
    };
    hooks.onQueryTradeResult = [](TradeData* trade, bool polling, QString uuid) {
        MainLogic::getInstance()->onQueryTradeResult(trade, polling, uuid);
    };
    hooks.closePayDialogKeepingData = [](QPointer<PayData> payData) {
        MainLogic::getInstance()->closePayDialogKeepingData(payData);
    };
    hooks.reopenPayDialog = [](QPointer<PayData> payData) {
        MainLogic::getInstance()->reopenPayDialog(payData);
    };
    SocketAction::getInstance()->setMicropayResultLink([](HttpResult* result, QPointer<PayData> payData) {
        MainLogic::getInstance()->onMicropayResult(result, payData);
    });
    InitLogic::getInstance()->links.setShowCheckout(&CheckoutChildForm::showPage);
}

// Amount capture and auto checkout (the core calls IdentityLogic directly).
void wireCapture() {}

// Receipts: HttpAction::hooks.printHandover.
void wirePrinting() {
    PrinterLogic::installHooks();
}

// Trade logic, trade pages, handover and settlement: HttpAction::hooks.printTrade, printRefund,
// printRefundRecord, handleBroadcastList, showTradeDetail; SocketAction's broadcast link;
// CoreLinks::showTradeList, showSettle, showHandover.
void wireRecords() {
    HttpActionHooks& hooks = HttpAction::getInstance()->hooks;
    hooks.printTrade = [](QPointer<TradeData> trade, bool announce, bool isRePrint) {
        TradeLogic::printTrade(trade, announce, isRePrint);
    };
    hooks.printRefund = [](QPointer<TradeData> trade) { TradeLogic::printRefund(trade); };
    hooks.printRefundRecord = [](QPointer<RefundData> refund, QPointer<TradeData> trade,
                                 QPointer<MemberData> member, bool isRePrint) {
        TradeLogic::printRefundRecord(refund, trade, member, isRePrint);
    };
    // Both roads of the payment notices drop the list of handled ids: the socket acknowledges
    // every id it received, the poll acknowledges nothing.
    hooks.handleBroadcastList = [](QPointer<BroadcastListResult> batch) {
        TradeLogic::handleBroadcastList(batch);
    };
    SocketAction::getInstance()->setBroadcastListLink(
        [](QPointer<BroadcastListResult> batch) { TradeLogic::handleBroadcastList(batch); });
    hooks.showTradeDetail = &TradeDetailForm::showCachedTrade;
    InitLogic::getInstance()->links.setShowTradeList(&TradeChildForm::showPage);

    // -- shift handover and settlement ----------------------------------------------------------
    CoreLinks& links = InitLogic::getInstance()->links;
    links.setShowSettle(&SettleChildForm::showPage);
    links.setShowHandover(&HandoverChildForm::showPage);
}

// Settings window: CoreLinks::showSettings (the core starts and stops the hot keys directly).
void wireSettings() {
    InitLogic::getInstance()->links.setShowSettings(
        []() { KvUiManage::getInstance()->showForm<SettingForm>(false); });
}

} // namespace

PlatformFakes assembleProgram(PlatformBackends backends) {
    static std::once_flag once;
    static PlatformFakes fakes;
    std::call_once(once, [backends]() { fakes = installPlatform(backends); });

    wireCore();
    wireLogin();
    wireMainWindow();
    wireUpdate();
    wireCheckout();
    wireCapture();
    wirePrinting();
    wireRecords();
    wireSettings();
    return fakes;
}
