#include "ProgramAssembly.h"

#include "InitLogic.h"
#include "UpdateHelper.h"

#include "printing/PrinterLogic.h"

#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "service/SocketAction.h"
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

// Application core: start-up, post-login initialisation, logout and exit.
void wireCore() {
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

// Login window and permissions: CoreLinks::showLoginForm, KvUiManage::setPermissionCheck.
void wireLogin() {}

// Main window, floating window, notices and tray: KvUiManage::setMainFormProvider,
// CoreLinks::applyFloatingWindow / closeFloatingWindow and the page openers,
// DialogManage::setPayTipsPresenter / setPayTipsSeconds.
void wireMainWindow() {}

// Update check and log upload: HttpAction::hooks.updateMaxVersionCode, appendUpdate,
// showUpdateCheckResult; the end of the program once Update has started.
void wireUpdate() {
    UpdateHelper::wireHooks();
    UpdateHelper::setExitApp([]() { InitLogic::exitApp(true); });
}

// Payment road and checkout pages: HttpAction::hooks.onMicropayResult, onQueryTradeResult,
// closePayDialogKeepingData; SocketAction's micropay link; CoreLinks::createPaymentController,
// showCheckout.
void wireCheckout() {}

// Amount capture and auto checkout (the core calls IdentityLogic directly).
void wireCapture() {}

// Receipts: HttpAction::hooks.printHandover.
void wirePrinting() {
    PrinterLogic::installHooks();
}

// Trade logic, trade pages, handover and settlement: HttpAction::hooks.printTrade, printRefund,
// printRefundRecord, handleBroadcastList, showTradeDetail; SocketAction's broadcast link;
// CoreLinks::showTradeList.
void wireRecords() {
    // -- shift handover and settlement ----------------------------------------------------------
    // Nothing to fill: the hot keys and the main window open HandoverChildForm and SettleChildForm
    // directly (KvUiManage::showChild), and the pages talk to the request layer themselves.
}

// Settings window: CoreLinks::showSettings (the core starts and stops the hot keys directly).
void wireSettings() {}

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
