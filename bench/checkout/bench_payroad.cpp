// The payment road's own cost around the payment request, with the whole program assembled on the
// platform fakes and cashier01 logged in at the sandbox over loopback TLS:
//   bare post    HttpAction::post of a payment's body to its callback on the GUI thread (the
//                request layer alone: the baseline);
//   scan->layer  a scanned code reported on a pool thread, as the scanner hook does, to the
//                payment handed to the request layer (queued delivery, the checkout page's
//                stand-in, validation, permission);
//   layer->wire  the request layer's part before libcurl (pool dispatch, JSON text, signature,
//                header list), measured the way the layer does it;
//   scan->wire   the two above together;
//   dialog open  a payment dialog made and shown (done while the request travels);
//   reply->screen a payment reply in hand on a pool thread to the success on the dialog's labels
//                (queued delivery, binding, routing, the trade detail asked for, the dialog
//                filled);
//   whole road   a scanned code to "支付成功" on screen, the service's answer included.
// Prints the median and the 99th percentile of each in microseconds.
#include "SandboxProcess.h"
#include "TempProgramDir.h"

#include "AppInfo.h"
#include "checkout/MainLogic.h"
#include "checkout/PayResultDialog.h"
#include "model/GlobalConst.h"
#include "model/HttpResult.h"
#include "model/PayData.h"
#include "service/CacheManage.h"
#include "service/CurlHeaderList.h"
#include "service/HttpAction.h"
#include "service/RequestSigner.h"
#include "shell/InitLogic.h"
#include "shell/ProgramAssembly.h"
#include "ui/KvRunnable.h"
#include "ui/KvUiManage.h"

#include "Json.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QLabel>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 200;
const QString kAmount = QStringLiteral("12.00");
const QString kPaid = QStringLiteral("支付成功");

void report(const char* name, std::vector<qint64> micros) {
    std::sort(micros.begin(), micros.end());
    std::printf("%-14s median %8lld us   p99 %8lld us\n", name,
                static_cast<long long>(micros[micros.size() / 2]),
                static_cast<long long>(micros[micros.size() * 99 / 100]));
}

void waitFor(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Lets every request task finish and its callback run on the GUI thread.
void settle() {
    for (int round = 0; round < 5; ++round) { // a callback may start the next request
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

// cashier01 of the sandbox's demo shop, through the request layer as the login window does it;
// returns once the post-login initialisation and the lists fetched at login are done.
void logIn() {
    int outcome = 0; // 1 logged in, -1 refused
    HttpAction::getInstance()->login(QStringLiteral("cashier01"), QStringLiteral("123456"),
                                     QStringLiteral("200"), [&outcome](bool ok) { outcome = ok ? 1 : -1; });
    waitFor([&outcome]() { return outcome != 0; });
    settle();
    if (outcome != 1 || !CacheManage::getInstance()->loginResult)
        qFatal("no login");
}

QString dialogTitle() {
    PayResultDialog* dialog = MainLogic::getInstance()->payResultDialog;
    return dialog ? dialog->findChild<QLabel*>(QStringLiteral("lbTime"))->text() : QString();
}

void closeDialog() {
    if (PayResultDialog* dialog = MainLogic::getInstance()->payResultDialog)
        dialog->closeDialog();
    QCoreApplication::processEvents();
}

QString nextCode() {
    static int counter = 0;
    return QStringLiteral("14%1").arg(++counter, 16, 10, QLatin1Char('0'));
}

QJsonObject paymentBody(const QString& code) {
    return {{"authCode", code},    {"payAmount", kAmount}, {"payType", "wx_pay"}, {"remark", ""},
            {"fromType", "pc_v3"}, {"checkMember", 2},     {"posType", 0},        {"operateUserId", 0}};
}

qint64 barePost() {
    QElapsedTimer timer;
    timer.start();
    bool done = false;
    HttpAction::getInstance()->post(
        "/api/Pay/v3Micropay", paymentBody(nextCode()),
        [&done](RESPONSE_STATUS status, HttpData) {
            if (status != RESPONSE_SUCCESS)
                qFatal("bare payment failed: %d", int(status));
            done = true;
        },
        true, false);
    waitFor([&done]() { return done; });
    return timer.nsecsElapsed() / 1000;
}

// The layer's steps before the transfer, on a pool thread.
qint64 layerToWire() {
    QElapsedTimer timer;
    timer.start();
    std::atomic<qint64> elapsed{-1};
    const QJsonObject body = paymentBody(nextCode());
    QThreadPool::globalInstance()->start(new KvRunnable([&elapsed, &timer, body]() {
                                             const QByteArray text = Json::toJsonString(body);
                                             const SignedRequest request =
                                                 SignedRequest::make(text, QByteArray());
                                             CurlHeaderList headers;
                                             request.appendHeaders(&headers);
                                             elapsed = timer.nsecsElapsed() / 1000;
                                         }),
                                         0);
    QThreadPool::globalInstance()->waitForDone();
    return elapsed;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The whole program on the platform fakes, in a temporary program folder, against the sandbox.
    TempProgramDir programDir;
    SandboxProcess sandbox;
    if (!programDir.isValid())
        qFatal("no temporary program folder");
    if (!sandbox.start())
        qFatal("sandbox: %s", qPrintable(sandbox.errorString()));
    if (!GlobalConst::setServiceAddressesForTesting(sandbox.baseUrl(), sandbox.socketUrl()))
        qFatal("the service addresses were set before");
    initAppResources();
    assembleProgram(PlatformBackends::Fakes);
    logIn();
    sandbox.control(QStringLiteral("scenario"), {{"pay", QJsonObject{{"reuse_window_ms", 0}}}});
    CacheManage* cache = CacheManage::getInstance();
    cache->settingCheckout->setIsUseSocket(false);
    cache->settingCheckout->setCheckoutFormTime(600);
    HttpActionHooks& hooks = HttpAction::getInstance()->hooks;
    hooks.printTrade = [](QPointer<TradeData>, bool, bool) {}; // the voucher is not this road's cost
    MainLogic* logic = MainLogic::getInstance();

    // The checkout page's stand-in: with automatic collection it pays a scanned code at once.
    QElapsedTimer scanTimer;
    qint64 handedAt = -1;
    QObject::connect(KvUiManage::getInstance(), &KvUiManage::checkout_get_scan_code, logic,
                     [logic](int, QString code) {
                         auto* payData = new PayData();
                         payData->setAmount(kAmount);
                         payData->setPayAmount(kAmount);
                         payData->setAuthCode(code);
                         logic->startPay(payData, true, false);
                     });
    // The request layer is handed the payment when it clears the checkout's inputs.
    QObject::connect(KvUiManage::getInstance(), &KvUiManage::clear_input_text, logic,
                     [&]() { handedAt = scanTimer.nsecsElapsed() / 1000; });

    std::vector<qint64> bare, scanToLayer, dialogOpen, toWire, scanToWire, replyToScreen, road;
    for (int round = 0; round < kRounds; ++round) {
        bare.push_back(barePost());

        // A scan to the success on screen.
        handedAt = -1;
        const QString code = nextCode();
        scanTimer.start();
        QThreadPool::globalInstance()->start(
            new KvRunnable([code]() { emit KvUiManage::getInstance()->request_code(0, code); }), 0);
        waitFor([]() { return dialogTitle() == kPaid; });
        road.push_back(scanTimer.nsecsElapsed() / 1000);
        if (handedAt < 0)
            qFatal("the payment never reached the request layer");
        const qint64 wire = layerToWire();
        scanToLayer.push_back(handedAt);
        toWire.push_back(wire);
        scanToWire.push_back(handedAt + wire);
        const QString reply =
            QStringLiteral(R"({"tradeId":100001,"payType":"wx_pay","payTypeText":"微信支付",)"
                           R"("payStatus":"SUCCESS","amount":12.0,"orderAmount":12.0,)"
                           R"("originProductAmount":12.0,"memberCoupon":1.0})");
        closeDialog();

        // A reply in hand to the screen, for a payment on screen waiting for it.
        auto* waiting = new PayData();
        waiting->setUuid(QStringLiteral("bench%1").arg(round));
        cache->payUuid = waiting->uuid();
        QElapsedTimer openTimer;
        openTimer.start();
        auto* dialog = new PayResultDialog();
        logic->payResultDialog = dialog;
        QObject::connect(dialog, &PayResultDialog::closed, [logic]() { logic->payResultDialog = nullptr; });
        dialog->show();
        dialogOpen.push_back(openTimer.nsecsElapsed() / 1000);
        dialog->holdPayData(waiting);
        QCoreApplication::processEvents();
        logic->onLogout(); // forgets the trades already printed: every round asks for the detail
        QPointer<PayData> guard(waiting);
        QElapsedTimer replyTimer;
        QThreadPool::globalInstance()->start(new KvRunnable([&replyTimer, guard, reply]() {
                                                 replyTimer.start();
                                                 emit KvUiManage::getInstance()->runOnUi([guard, reply]() {
                                                     HttpResult result;
                                                     result.setStatus(1);
                                                     result.setData(reply);
                                                     HttpAction::getInstance()->hooks.onMicropayResult(
                                                         &result, guard);
                                                 });
                                             }),
                                             0);
        waitFor([]() { return dialogTitle() == kPaid; });
        replyToScreen.push_back(replyTimer.nsecsElapsed() / 1000);
        closeDialog();
        settle();
    }
    std::printf("%d rounds against the sandbox over loopback TLS\n", kRounds);
    report("bare post", bare);
    report("scan->layer", scanToLayer);
    report("layer->wire", toWire);
    report("scan->wire", scanToWire);
    report("dialog open", dialogOpen);
    report("reply->screen", replyToScreen);
    report("whole road", road);
    std::fflush(stdout);
    InitLogic::logout(true);
    settle();
    return 0;
}
