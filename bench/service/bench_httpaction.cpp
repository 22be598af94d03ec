// The request layer's own cost around a service request, against the sandbox over loopback TLS:
//   bare      a libcurl easy POST of the same signed body, on the calling thread, trusting the
//             sandbox's CA alone;
//   curlhelp  the same through CurlHelper::post (the transport the layer uses);
//   layer     HttpAction::post to the callback on the GUI thread (the whole road);
//   to wire   HttpAction::post to the moment the task hands the request to libcurl (pool
//             dispatch, JSON text, signature, header list);
//   to GUI    from the reply in hand on the pool thread to the callback on the GUI thread
//             (classification, queued delivery).
// Prints the median and the 90th percentile of each in microseconds.
#include "SandboxProcess.h"
#include "TempProgramDir.h"
#include "service/CurlHeaderList.h"
#include "service/CurlHelper.h"
#include "service/GlobalConst.h"
#include "service/HttpAction.h"
#include "service/ReplyClassifier.h"
#include "service/RequestSigner.h"
#include "ui/KvRunnable.h"
#include "ui/KvUiManage.h"

#include "Json.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <curl/curl.h>
#include <vector>

namespace {

constexpr int kRounds = 40;
const QByteArray kPath = "/api/User/getLoginCode";

size_t appendBody(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void report(const char* name, std::vector<qint64> micros) {
    std::sort(micros.begin(), micros.end());
    std::printf("%-8s median %8lld us   p90 %8lld us\n", name,
                static_cast<long long>(micros[micros.size() / 2]),
                static_cast<long long>(micros[micros.size() * 9 / 10]));
}

qint64 barePost(const QJsonObject& body) {
    QElapsedTimer timer;
    timer.start();
    const QByteArray text = Json::toJsonString(body);
    const SignedRequest request = SignedRequest::make(text, QByteArray());
    CurlHeaderList headers;
    request.appendHeaders(&headers);
    CURL* curl = curl_easy_init();
    std::string response;
    const QByteArray url = GlobalConst::BASE_URL + kPath;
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
    curl_easy_cleanup(curl);
    if (code != CURLE_OK || response.empty())
        qFatal("bare POST failed: %d", int(code));
    return timer.nsecsElapsed() / 1000;
}

// The same through the program's transport (its trust bundle: the system store plus the extra CA).
qint64 transportPost(const QJsonObject& body) {
    QElapsedTimer timer;
    timer.start();
    const QByteArray text = Json::toJsonString(body);
    const SignedRequest request = SignedRequest::make(text, QByteArray());
    CurlHeaderList headers;
    request.appendHeaders(&headers);
    std::string response;
    const int code = CurlHelper::post((GlobalConst::BASE_URL + kPath).toStdString(), text.toStdString(),
                                      &response, headers.list());
    if (code != 0 || response.empty())
        qFatal("transport POST failed: %d", code);
    return timer.nsecsElapsed() / 1000;
}

qint64 layerPost(const QJsonObject& body) {
    QElapsedTimer timer;
    timer.start();
    bool done = false;
    HttpAction::getInstance()->post(
        kPath, body,
        [&done](RESPONSE_STATUS status, HttpData) {
            if (status != RESPONSE_SUCCESS)
                qFatal("layer POST failed: %d", int(status));
            done = true;
        },
        false, false);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return timer.nsecsElapsed() / 1000;
}

// post() up to the request handed to libcurl: the same steps the task runs before the transfer.
qint64 toWire(const QJsonObject& body) {
    QElapsedTimer timer;
    timer.start();
    std::atomic<qint64> elapsed{-1};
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

// The reply in hand on a pool thread up to the callback on the GUI thread.
qint64 toGui(const QString& reply) {
    QElapsedTimer timer;
    bool done = false;
    QThreadPool::globalInstance()->start(
        new KvRunnable([&timer, &done, reply]() {
            timer.start();
            const ReplyOutcome outcome = ReplyClassifier::classify(0, reply);
            const HttpCallback callback = [&done](RESPONSE_STATUS, HttpData) { done = true; };
            const HttpData data = outcome.data;
            const RESPONSE_STATUS status = outcome.status;
            emit KvUiManage::getInstance()->runOnUi([callback, status, data]() { callback(status, data); });
        }),
        0);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return timer.nsecsElapsed() / 1000;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TempProgramDir programDir;
    SandboxProcess sandbox;
    if (!sandbox.start())
        qFatal("sandbox: %s", qPrintable(sandbox.errorString()));
    GlobalConst::setServiceAddressesForTesting(sandbox.baseUrl(), sandbox.socketUrl());
    KvUiManage::getInstance();
    HttpAction::getInstance();

    const QJsonObject body{{"userType", "shop"}};
    const QString reply =
        QStringLiteral(R"({"status":1,"message":"","data":{"codeNum":"abc","expireIn":120}})");
    std::vector<qint64> bare, transport, layer, wire, gui;
    for (int i = 0; i < kRounds; ++i) {
        bare.push_back(barePost(body));
        transport.push_back(transportPost(body));
        layer.push_back(layerPost(body));
        wire.push_back(toWire(body));
        gui.push_back(toGui(reply));
    }
    std::printf("%d rounds against the sandbox over loopback TLS\n", kRounds);
    report("bare", bare);
    report("curlhelp", transport);
    report("layer", layer);
    report("to wire", wire);
    report("to GUI", gui);
    std::fflush(stdout);
    return 0;
}
