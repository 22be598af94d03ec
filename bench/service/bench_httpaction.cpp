// The round trip of a payment against the sandbox over loopback TLS, three ways side by side:
//   bare new     a libcurl easy POST of the signed payment body on a handle of its own, made and
//                freed for each request: a new connection and a full TLS handshake every time;
//   bare reused  the same on one handle kept for the whole run: its connection stays open;
//   payment      HttpAction::post of "/api/Pay/v3Micropay", logged in, with the payment body and
//                logging on, from the GUI thread to the callback on the GUI thread (the road a
//                payment takes: pool dispatch, JSON text, signature, transport, classification,
//                queued delivery).
// Every sample pays with a payment code of its own. The three are measured in turn within each
// round, the order rotating from round to round. Prints the median and the spread (10th to 90th
// percentile) of each in microseconds, and each against "bare new".
//
//   bench_httpaction [rounds]      (default 60)
#include "SandboxProcess.h"
#include "TempProgramDir.h"
#include "model/GlobalConst.h"
#include "service/CurlHeaderList.h"
#include "service/HttpAction.h"
#include "service/RequestSigner.h"
#include "service/SessionCache.h"
#include "ui/KvUiManage.h"

#include "Json.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QMutex>

#include <algorithm>
#include <cstdio>
#include <curl/curl.h>
#include <functional>
#include <vector>

namespace {

const QByteArray kPayPath = "/api/Pay/v3Micropay";

// The log lines of the payments go to a file, as the program's log handler writes them.
QFile g_logFile;
QMutex g_logMutex;

void writeLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    QMutexLocker lock(&g_logMutex);
    g_logFile.write(message.toUtf8() + '\n');
}

// A WeChat payment code not used before in this run.
QString nextPaymentCode() {
    static qint64 serial = 0;
    return QStringLiteral("13") + QString::number(1000000000000000LL + ++serial);
}

QJsonObject paymentBody() {
    return QJsonObject{{"authCode", nextPaymentCode()},
                       {"payAmount", "12.30"},
                       {"payType", "wx_pay"},
                       {"remark", ""},
                       {"unDiscountAmount", "0.00"},
                       {"fromType", "pc_v3"},
                       {"cardList", QJsonArray()},
                       {"checkMember", 0},
                       {"operateUserId", 0},
                       {"posType", 0},
                       {"point", 0},
                       {"usePoint", true},
                       {"oldTradeId", 0},
                       {"isFromFacePay", 0},
                       {"memberId", 0}};
}

size_t appendBody(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A bare libcurl POST of a signed payment on curl (a fresh handle or a kept one).
qint64 barePost(CURL* curl, const QByteArray& token) {
    QElapsedTimer timer;
    timer.start();
    const QByteArray text = Json::toJsonString(paymentBody());
    const SignedRequest request = SignedRequest::make(text, token);
    CurlHeaderList headers;
    request.appendHeaders(&headers);
    std::string response;
    const QByteArray url = GlobalConst::BASE_URL + kPayPath;
    const QByteArray ca = GlobalConst::EXTRA_CA.toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, text.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK || response.find("\"status\":1") == std::string::npos)
        qFatal("bare POST failed: %d %s", int(code), response.c_str());
    return timer.nsecsElapsed() / 1000;
}

qint64 payment() {
    QElapsedTimer timer;
    timer.start();
    bool done = false;
    HttpAction::getInstance()->post(
        kPayPath, paymentBody(),
        [&done](RESPONSE_STATUS status, HttpData data) {
            if (status != RESPONSE_SUCCESS || data.status != 1)
                qFatal("payment failed: %d %s", int(status), qPrintable(data.message));
            done = true;
        },
        true, false);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return timer.nsecsElapsed() / 1000;
}

void logIn() {
    bool done = false;
    bool ok = false;
    HttpAction::getInstance()->login(QStringLiteral("cashier01"), QStringLiteral("123456"),
                                     QStringLiteral("200"), [&](bool success) {
                                         done = true;
                                         ok = success;
                                     });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!ok || SessionCache::taskContext().accessToken.isEmpty())
        qFatal("login failed");
    // The lists the login fetches are answered before the measuring begins.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spreadOf(std::vector<qint64> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double share) { return double(samples[size_t(share * (samples.size() - 1))]); };
    return {at(0.5), at(0.1), at(0.9)};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 60;
    TempProgramDir programDir;
    SandboxProcess sandbox;
    if (!sandbox.start())
        qFatal("sandbox: %s", qPrintable(sandbox.errorString()));
    GlobalConst::setServiceAddressesForTesting(sandbox.baseUrl(), sandbox.socketUrl());
    KvUiManage::getInstance();
    HttpAction::getInstance()->hooks.initAfterLogin = [] {};
    g_logFile.setFileName(programDir.filePath(QStringLiteral("bench.log")));
    if (!g_logFile.open(QIODevice::WriteOnly | QIODevice::Append))
        qFatal("no log file");
    qInstallMessageHandler(writeLog);
    logIn();
    const QByteArray token = SessionCache::taskContext().accessToken;

    CURL* kept = curl_easy_init();
    const std::vector<std::pair<const char*, std::function<qint64()>>> ways{
        {"bare new",
         [&] {
             CURL* curl = curl_easy_init();
             const qint64 micros = barePost(curl, token);
             curl_easy_cleanup(curl);
             return micros;
         }},
        {"bare reused", [&] { return barePost(kept, token); }},
        {"payment", [] { return payment(); }},
    };
    for (const auto& way : ways)
        way.second(); // warm-up: the first connection of each
    std::vector<std::vector<qint64>> samples(ways.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < ways.size(); ++i) {
            const size_t way = (i + size_t(round)) % ways.size();
            samples[way].push_back(ways[way].second());
        }
    }
    curl_easy_cleanup(kept);
    qInstallMessageHandler(nullptr);

    std::printf("%d rounds of payments against the sandbox over loopback TLS\n", rounds);
    std::printf("%-12s %10s %22s %12s\n", "", "median us", "[p10 - p90]", "vs bare new");
    const double bareNew = spreadOf(samples[0]).median;
    for (size_t i = 0; i < ways.size(); ++i) {
        const Spread s = spreadOf(samples[i]);
        std::printf("%-12s %10.0f [%8.0f - %8.0f] %12.2f\n", ways[i].first, s.median, s.low, s.high,
                    s.median / bareNew);
    }
    std::fflush(stdout);
    return 0;
}
