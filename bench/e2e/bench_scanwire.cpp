// The main road's own delays around the network, with the whole program assembled on the platform
// fakes, cashier01 logged in at the sandbox, and a relay between the client and the sandbox's
// HTTPS port that notes when bytes pass:
//   scan->wire     the scanner burst's last key (through the keyboard hook) to the payment
//                  request's first bytes at the relay;
//   reply->paint   the sandbox's answer's first bytes at the relay to the result dialog painted
//                  with "支付成功";
// against the same two ends of a bare HttpAction::post of the payment's body:
//   post->wire     the call to the request's first bytes at the relay;
//   reply->callback the answer's first bytes to the callback on the GUI thread.
// Median and 99th percentile over 50 payments, in microseconds.
//
//     bench_scanwire [payments]
#include "../../tests/scanner/KeyScript.h"
#include "LoggedInFixture.h"
#include "WireRelay.h"

#include "checkout/MainLogic.h"
#include "checkout/PayResultDialog.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"

#include "platform/fake/FakeKeyboardHookSource.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Clock = WireRelay::Clock;
const QString kAmount = QStringLiteral("12.00");
const QString kPaid = QStringLiteral("支付成功");

qint64 micros(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
}

void report(const char* name, std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    std::printf("%-16s median %8lld us   p99 %8lld us   (%zu)\n", name,
                static_cast<long long>(values[values.size() / 2]),
                static_cast<long long>(values[std::min(values.size() - 1, values.size() * 99 / 100)]),
                values.size());
}

void waitFor(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

QString nextCode() {
    static int counter = 0;
    return QStringLiteral("1346%1").arg(++counter, 14, 10, QLatin1Char('0'));
}

// Notes when the result dialog's title is painted with the success.
class PaintWatch : public QObject {
public:
    Clock::time_point paintedAt;
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted && event->type() == QEvent::Paint && watched->objectName() == QLatin1String("lbTime")) {
            auto* label = qobject_cast<QLabel*>(watched);
            if (label && label->text() == kPaid && qobject_cast<PayResultDialog*>(label->window())) {
                paintedAt = Clock::now();
                painted = true;
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(2, atoi(argv[1])) : 50;

    std::unique_ptr<WireRelay> relay;
    LoggedInFixture program;
    program.setBaseUrlMaker([&relay](SandboxProcess& sandbox) {
        relay = std::make_unique<WireRelay>(static_cast<std::uint16_t>(sandbox.httpsPort()));
        return QByteArray("https://localhost:") + QByteArray::number(relay->port());
    });
    if (!program.setUp() || !relay || relay->port() == 0)
        qFatal("no program: %s", qPrintable(program.errorString()));
    if (!program.logIn())
        qFatal("no login");
    program.sandbox().control(QStringLiteral("scenario"), {{"pay", QJsonObject{{"reuse_window_ms", 0}}}});
    CacheManage* cache = CacheManage::getInstance();
    cache->settingCheckout->setIsUseSocket(false);
    cache->settingCheckout->setCheckoutFormTime(600);
    cache->settingIdentify->setIsOpenMonitor(false);
    HttpAction::getInstance()->hooks.printTrade = [](QPointer<TradeData>, bool, bool) {
    }; // not this road's cost
    MainLogic* logic = MainLogic::getInstance();
    PaintWatch watch;
    app.installEventFilter(&watch);
    platform::FakeKeyboardHookSource* keyboard = program.fakes().keyboard;

    std::vector<qint64> scanToWire, replyToPaint, postToWire, replyToCallback;
    std::uint32_t keyTime = 1000;
    for (int round = 0; round < rounds; ++round) {
        // The road: the captured amount, a burst through the hook, the checkout page paying, the
        // dialog painted with the success.
        LoggedInFixture::settle();
        logic->requestAmount(kAmount);
        keyTime += 60000;
        std::vector<platform::KeyboardHookEvent> burst =
            keyscript::parse(nextCode() + QLatin1Char('#'), keyTime);
        const platform::KeyboardHookEvent last = burst.back();
        burst.pop_back();
        for (const platform::KeyboardHookEvent& event : burst)
            keyboard->push(event);
        watch.painted = false;
        std::size_t mark = relay->count();
        const Clock::time_point lastKey = Clock::now();
        keyboard->push(last);
        waitFor([&watch]() { return watch.painted; });
        WireRelay::Chunk request, reply;
        if (!relay->firstFrom(mark, true, &request) || !relay->firstFrom(mark, false, &reply))
            qFatal("the payment was not seen on the wire");
        scanToWire.push_back(micros(lastKey, request.at));
        replyToPaint.push_back(micros(reply.at, watch.paintedAt));
        if (PayResultDialog* dialog = logic->payResultDialog)
            dialog->closeDialog();
        LoggedInFixture::settle();

        // The baseline: the request layer alone.
        const QJsonObject body{{"authCode", nextCode()}, {"payAmount", kAmount}, {"payType", "wx_pay"},
                               {"remark", ""},           {"fromType", "pc_v3"},  {"checkMember", 2},
                               {"posType", 0},           {"operateUserId", 0}};
        bool answered = false;
        Clock::time_point calledBack;
        mark = relay->count();
        const Clock::time_point posted = Clock::now();
        HttpAction::getInstance()->post(
            "/api/Pay/v3Micropay", body,
            [&answered, &calledBack](RESPONSE_STATUS status, HttpData) {
                if (status != RESPONSE_SUCCESS)
                    qFatal("bare payment failed: %d", int(status));
                calledBack = Clock::now();
                answered = true;
            },
            true, false);
        waitFor([&answered]() { return answered; });
        if (!relay->firstFrom(mark, true, &request) || !relay->firstFrom(mark, false, &reply))
            qFatal("the bare payment was not seen on the wire");
        postToWire.push_back(micros(posted, request.at));
        replyToCallback.push_back(micros(reply.at, calledBack));
    }
    std::printf("%d payments through a loopback relay to the sandbox (TLS end to end)\n", rounds);
    report("scan->wire", scanToWire);
    report("post->wire", postToWire);
    report("reply->paint", replyToPaint);
    report("reply->callback", replyToCallback);
    program.logOut();
    return 0;
}
