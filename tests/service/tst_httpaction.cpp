#include "HttpTestSupport.h"
#include "LoggedLines.h"
#include "SandboxProcess.h"
#include "ShardedTestMain.h"
#include "Socks5Recorder.h"
#include "TempProgramDir.h"
#include "model/CashDeskResult.h"
#include "model/GlobalConst.h"
#include "model/MemberLevelData.h"
#include "model/PayData.h"
#include "model/PermissionResult.h"
#include "model/SocketBaseData.h"
#include "model/TradeSearchFilter.h"
#include "model/UserResult.h"
#include "service/CacheManage.h"
#include "service/CurlHeaderList.h"
#include "service/CurlHelper.h"
#include "service/HttpAction.h"
#include "service/LogMask.h"
#include "service/ReplyClassifier.h"
#include "service/RequestSigner.h"
#include "service/SessionCache.h"
#include "ui/KvUiManage.h"

#include "EncryptUtil.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QByteArray kListPath = "/api/Staff/userList";
// Not fetched by a login: what the sandbox logs under it is the test's own.
const QByteArray kNoticePath = "/api/Order/getBroadcast";

// The header value of a logged request; null when it was not sent.
QString headerOf(const QJsonObject& entry, const QString& name) {
    for (const QJsonValue& header : entry.value(QStringLiteral("headers")).toArray()) {
        const QJsonArray pair = header.toArray();
        if (pair.at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair.at(1).toString();
    }
    return QString();
}

// A WeChat payment of amount with the customer's code.
void fillPayment(PayData* payData, const char* code, const char* amount) {
    payData->setAuthCode(QString::fromLatin1(code));
    payData->setPayType(QStringLiteral("wx_pay"));
    payData->setPayAmount(QString::fromLatin1(amount));
    payData->setUnDiscountAmount(QString::fromLatin1(amount));
}

QStringList headerNames(const QJsonObject& entry) {
    QStringList names;
    for (const QJsonValue& header : entry.value(QStringLiteral("headers")).toArray())
        names << header.toArray().at(0).toString();
    return names;
}

// A staff list that remembers the thread it was made on.
class BoundUsers : public UserResult {
    Q_OBJECT
public:
    explicit BoundUsers(QObject* parent = nullptr) : UserResult(parent), madeOn(QThread::currentThread()) {}
    QThread* const madeOn;
};

struct RecordArrival {
    RESPONSE_STATUS status;
    HttpData data;
    QSharedPointer<BoundUsers> record;
    bool onGuiThread;
};

} // namespace

// The request layer against the sandbox service over verified TLS.
class TestHttpAction : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_programDir.isValid());
        QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
        QVERIFY(GlobalConst::setServiceAddressesForTesting(m_sandbox.baseUrl(), m_sandbox.socketUrl()));
        m_action = HttpAction::getInstance();
        m_action->hooks.deviceCode = []() { return QStringLiteral("DEVTEST0001"); };
        m_action->hooks.logout = [this](bool confirmed) {
            m_logouts << confirmed;
            SessionCache::closeAll();
        };
    }

    void init() {
        settleEarlierRequests();
        CurlHelper::setTimeoutForTesting(0);
        QVERIFY(m_sandbox.control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
        m_action->onLogout();
        SessionCache::closeAll();
        m_logouts.clear();
        closeToastsAndDialogs();
    }

    // A case's own payment hook points into its frame: it goes with the case.
    void cleanup() {
        m_action->hooks.onMicropayResult = [](HttpResult*, QPointer<PayData>) {};
        m_sandbox.control(QStringLiteral("release")); // a reply a failed check left held
    }

    // The signature and the header values are one set: the sandbox checks the signature.
    void signedTextAndHeaders() {
        const SignedRequest request =
            SignedRequest::make(R"({"a":1})", QByteArray(), "abcdefghijklmnop", "1700000000000",
                                "0123456789abcdef0123456789abcdef");
        QVERIFY(request.signedText.startsWith("accessToken=&appType=pc_v3&appVersion=3.1.2&lang=zh-cn"
                                              "&nonceStr=abcdefghijklmnop&timestamp=1700000000000"
                                              "&uuid=0123456789abcdef0123456789abcdef&body={\"a\":1}&key="));
        QCOMPARE(request.sign,
                 QCryptographicHash::hash(request.signedText, QCryptographicHash::Md5).toHex().toUpper());
        CurlHeaderList headers;
        QVERIFY(request.appendHeaders(&headers));
        const QList<QByteArray> expected{"Connection:keep-alive",
                                         "Content-Type:application/x-www-form-urlencoded",
                                         "accessToken;",
                                         "appType:pc_v3",
                                         "appVersion:3.1.2",
                                         "lang:zh-cn",
                                         "nonceStr:abcdefghijklmnop",
                                         "timestamp:1700000000000",
                                         "uuid:0123456789abcdef0123456789abcdef",
                                         "sign:" + request.sign,
                                         "isCamel:1",
                                         "user-agent:pc_v3+3.1.2"};
        QCOMPARE(headers.lines(), expected);
        const SignedRequest second = SignedRequest::make(R"({"a":1})", QByteArray());
        const SignedRequest third = SignedRequest::make(R"({"a":1})", QByteArray());
        QVERIFY(second.sign != third.sign);
        QVERIFY(second.uuid != third.uuid);
    }

    // With nobody logged in (empty token) and with the login's token, the sandbox accepts the
    // signature, and the headers carry the token the task was made with.
    void acceptedWithEmptyAndRealToken() {
        auto anonymous = std::make_shared<CallbackRecord>();
        m_action->post("/api/User/getLoginCode", QJsonObject{{"userType", "shop"}},
                       CallbackRecord::into(anonymous), false, false);
        QTRY_COMPARE(anonymous->calls.size(), 1);
        QCOMPARE(anonymous->calls[0].status, RESPONSE_SUCCESS);
        const QJsonArray codes = m_sandbox.requests(QStringLiteral("/api/User/getLoginCode"));
        QCOMPARE(codes.size(), 1);
        QCOMPARE(codes[0].toObject().value(QStringLiteral("verdict")).toString(), QStringLiteral("ok"));
        QCOMPARE(headerOf(codes[0].toObject(), QStringLiteral("accessToken")), QString());

        login();
        const QByteArray token = SessionCache::taskContext().accessToken;
        QVERIFY(!token.isEmpty());
        auto record = std::make_shared<CallbackRecord>();
        m_action->post(kListPath, QJsonObject{{"getTime", 1}}, CallbackRecord::into(record), false, false);
        QTRY_COMPARE(record->calls.size(), 1);
        QCOMPARE(record->calls[0].status, RESPONSE_SUCCESS);

        const QJsonArray lists = m_sandbox.requests(QString::fromLatin1(kListPath));
        QCOMPARE(lists.size(), 1);
        const QJsonObject entry = lists[0].toObject();
        QCOMPARE(entry.value(QStringLiteral("verdict")).toString(), QStringLiteral("ok"));
        QCOMPARE(headerOf(entry, QStringLiteral("accessToken")), QString::fromLatin1(token));
        QCOMPARE(headerOf(entry, QStringLiteral("user-agent")), QStringLiteral("pc_v3+3.1.2"));
        const QStringList names = headerNames(entry);
        QVERIFY(names.indexOf(QStringLiteral("sign")) > names.indexOf(QStringLiteral("uuid")));
    }

    // A task signs with the token and goes through the proxy that were current when it was made,
    // whatever the GUI thread changes afterwards.
    void tokenAndProxyAreCopiedWhenTheTaskIsMade() {
        login();
        const QByteArray token = SessionCache::taskContext().accessToken;
        Socks5Recorder proxy(quint16(m_sandbox.httpsPort()));
        QVERIFY(proxy.startListening());
        CacheManage* cache = CacheManage::getInstance();
        cache->settingProxy.setIsOpen(true);
        cache->settingProxy.setUserName(QString());
        cache->curlProxy = "127.0.0.1:" + std::to_string(proxy.port());
        cache->publishRequestContext();

        auto record = std::make_shared<CallbackRecord>();
        m_action->post(kListPath, QJsonObject{{"getTime", 1}}, CallbackRecord::into(record), false, false);
        // At once, before the task has had its turn: another token, and the proxy switched off.
        SessionCache::applyRefreshedToken(QStringLiteral("changed"), 1);
        cache->settingProxy.setIsOpen(false);
        cache->publishRequestContext();

        QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 1, 10000);
        QCOMPARE(record->calls[0].status, RESPONSE_SUCCESS);
        QVERIFY(proxy.waitRelayed(10000));
        const QJsonArray lists = m_sandbox.requests(QString::fromLatin1(kListPath));
        QCOMPARE(lists.size(), 1);
        QCOMPARE(headerOf(lists[0].toObject(), QStringLiteral("accessToken")), QString::fromLatin1(token));
    }

    // Reply texts the sandbox cannot send, classified directly.
    void classifiesReplyTexts_data() {
        QTest::addColumn<int>("curlCode");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("serviceStatus");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("toast");
        const QString serverError = ReplyClassifier::SERVER_ERROR_MESSAGE;
        QTest::newRow("status 1 with object")
            << 0 << R"({"status":1,"message":"好","data":{"b":2,"a":"x"}})" << int(ReplyOutcome::Deliver)
            << int(RESPONSE_SUCCESS) << 1 << "好"
            << R"({"a":"x","b":2.0})" << false;
        QTest::newRow("missing status")
            << 0 << R"({"message":"m"})" << int(ReplyOutcome::Deliver) << int(RESPONSE_FAIL) << 0 << "m"
            << "" << false;
        QTest::newRow("top-level array")
            << 0 << "[1,2]" << int(ReplyOutcome::Deliver) << int(RESPONSE_FAIL) << 0 << ""
            << "" << false;
        QTest::newRow("space then html") << 0 << " <html></html>" << int(ReplyOutcome::Deliver)
                                         << int(RESPONSE_SERVER_ERROR) << 0 << serverError << "" << true;
        QTest::newRow("status -3") << 0 << R"({"status":-3,"message":""})" << int(ReplyOutcome::Deliver)
                                   << int(RESPONSE_FAIL) << -3
                                   << ReplyClassifier::UNKNOWN_STATUS_MESSAGE.arg(-3) << "" << false;
        QTest::newRow("status -2") << 0 << R"({"status":-2,"message":"x"})" << int(ReplyOutcome::ExpiredLogin)
                                   << int(RESPONSE_FAIL) << -2 << ReplyClassifier::EXPIRED_LOGIN_MESSAGE << ""
                                   << false;
        QTest::newRow("status -1") << 0 << R"({"status":-1})" << int(ReplyOutcome::RefreshToken)
                                   << int(RESPONSE_FAIL) << -1 << ""
                                   << "" << false;
        QTest::newRow("time-out") << 28 << "" << int(ReplyOutcome::Deliver) << int(RESPONSE_NETWORK_ERROR)
                                  << 0 << QStringLiteral("网络异常：") + CurlHelper::errorText(28) << ""
                                  << true;
    }
    void classifiesReplyTexts() {
        QFETCH(int, curlCode);
        QFETCH(QString, reply);
        const ReplyOutcome outcome = ReplyClassifier::classify(curlCode, reply);
        QTEST(int(outcome.action), "action");
        if (outcome.action == ReplyOutcome::Deliver)
            QTEST(int(outcome.status), "status");
        QTEST(outcome.data.status, "serviceStatus");
        QTEST(outcome.data.message, "message");
        QTEST(outcome.data.data, "data");
        QTEST(outcome.toast, "toast");
    }

    // Every reply the sandbox can be told to give reaches the callback exactly once, on the GUI
    // thread, with the toast only for transfer and server failures.
    void repliesReachTheCallbackOnce_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("serviceStatus");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("toast");
        QTest::addColumn<bool>("loggedOut");
        auto statusFault = [](int status, const QString& message) {
            return QJsonObject{{"path", QString::fromLatin1(kListPath)},
                               {"kind", "status"},
                               {"status", status},
                               {"message", message}};
        };
        auto kindFault = [](const QString& kind) {
            return QJsonObject{{"path", QString::fromLatin1(kListPath)}, {"kind", kind}};
        };
        const QString serverError = ReplyClassifier::SERVER_ERROR_MESSAGE;
        QTest::newRow("status 1") << QJsonObject() << 0 << int(RESPONSE_SUCCESS) << 1 << "" << false << false;
        QTest::newRow("status -4") << statusFault(-4, "换") << 0 << int(RESPONSE_SUCCESS) << -4 << "换"
                                   << false << false;
        QTest::newRow("status -6") << statusFault(-6, "会员") << 0 << int(RESPONSE_SUCCESS) << -6 << "会员"
                                   << false << false;
        QTest::newRow("status 0") << statusFault(0, "拒绝") << 0 << int(RESPONSE_FAIL) << 0 << "拒绝" << false
                                  << false;
        QTest::newRow("unknown status 2")
            << statusFault(2, "怪") << 0 << int(RESPONSE_FAIL) << 2 << "怪" << false << false;
        QTest::newRow("expired login -2") << statusFault(-2, "") << 0 << int(RESPONSE_FAIL) << -2
                                          << ReplyClassifier::EXPIRED_LOGIN_MESSAGE << false << true;
        QTest::newRow("html") << kindFault("html") << 0 << int(RESPONSE_SERVER_ERROR) << 0 << serverError
                              << true << false;
        QTest::newRow("http 500") << kindFault("http500") << 0 << int(RESPONSE_SERVER_ERROR) << 0
                                  << serverError << true << false;
        QTest::newRow("empty") << kindFault("empty") << 0 << int(RESPONSE_SERVER_ERROR) << 0 << serverError
                               << true << false;
        QTest::newRow("truncated") << kindFault("truncated") << 0 << int(RESPONSE_SERVER_ERROR) << 0
                                   << serverError << true << false;
        QTest::newRow("dropped connection")
            << kindFault("drop") << 0 << int(RESPONSE_NETWORK_ERROR) << 0
            << QStringLiteral("网络异常：") + CurlHelper::errorText(CURLE_GOT_NOTHING) << true << false;
        // A status that is not a whole number within int range makes the reply unreadable.
        auto rawFault = [](const QString& body) {
            return QJsonObject{{"path", QString::fromLatin1(kListPath)}, {"kind", "raw"}, {"body", body}};
        };
        const QStringList unreadable{"true", "\"1\"", "0.6", "4294967297", "-4294967297", "null"};
        for (const QString& status : unreadable)
            QTest::newRow(qPrintable("status " + status))
                << rawFault(QStringLiteral(R"({"status":%1,"message":"付","data":{}})").arg(status)) << 0
                << int(RESPONSE_SERVER_ERROR) << 0 << serverError << true << false;
        QTest::newRow("status 1.0") << rawFault(R"({"status":1.0,"message":"好"})") << 0
                                    << int(RESPONSE_SUCCESS) << 1 << "好" << false << false;
        QJsonObject delay = kindFault("delay");
        delay.insert("delay_ms", 3000);
        QTest::newRow("time-out") << delay << 700 << int(RESPONSE_NETWORK_ERROR) << 0
                                  << QStringLiteral("网络异常：") +
                                         CurlHelper::errorText(CURLE_OPERATION_TIMEDOUT)
                                  << true << false;
    }
    void repliesReachTheCallbackOnce() {
        QFETCH(QJsonObject, fault);
        QFETCH(int, timeoutMs);
        QFETCH(QString, message);
        QFETCH(bool, toast);
        login();
        closeToastsAndDialogs();
        if (!fault.isEmpty())
            QVERIFY(m_sandbox.control(QStringLiteral("fault"), fault).value(QStringLiteral("ok")).toBool());
        CurlHelper::setTimeoutForTesting(timeoutMs);
        auto record = std::make_shared<CallbackRecord>();
        m_action->post(kListPath, QJsonObject{{"getTime", 1}}, CallbackRecord::into(record), false, false);
        QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 1, 10000);
        QTest::qWait(300);
        QCOMPARE(record->calls.size(), 1);
        const CallbackRecord::Call call = record->calls[0];
        QVERIFY(call.onGuiThread);
        QTEST(int(call.status), "status");
        QTEST(call.data.status, "serviceStatus");
        QCOMPARE(call.data.message, message);
        if (call.status == RESPONSE_SUCCESS && fault.isEmpty())
            QVERIFY(call.data.data.startsWith(QStringLiteral("{\"userList\":[")));
        QCOMPARE(toastTexts(), toast ? QStringList{message} : QStringList());
        QTEST(!m_logouts.isEmpty(), "loggedOut");
        if (!m_logouts.isEmpty())
            QVERIFY(!SessionCache::isLoggedIn());
    }

    // A reply that carries a record is bound on the pool thread that received it and reaches the
    // callback as a record of the GUI thread, also when it is repeated after a refresh; an outcome
    // other than success carries none.
    void recordRepliesAreBoundOffTheGuiThread() {
        login();
        auto arrivals = std::make_shared<QList<RecordArrival>>();
        const auto post = [this, arrivals]() {
            m_action->postForRecord<BoundUsers>(
                kListPath, QJsonObject{{"getTime", 1}}, QString(),
                [arrivals](RESPONSE_STATUS status, HttpData data, QSharedPointer<BoundUsers> record) {
                    arrivals->append({status, data, record, QThread::currentThread() == qApp->thread()});
                },
                false);
        };
        post();
        QTRY_COMPARE_WITH_TIMEOUT(arrivals->size(), 1, 10000);
        expireAccess();
        post();
        QTRY_COMPARE_WITH_TIMEOUT(arrivals->size(), 2, 10000);
        QVERIFY(m_sandbox
                    .control(QStringLiteral("fault"), {{"path", QString::fromLatin1(kListPath)},
                                                       {"kind", "status"},
                                                       {"status", 0},
                                                       {"message", "拒绝"}})
                    .value("ok")
                    .toBool());
        post();
        QTRY_COMPARE_WITH_TIMEOUT(arrivals->size(), 3, 10000);
        QCOMPARE(m_sandbox.requests(QString::fromLatin1(HttpAction::REFRESH_TOKEN_PATH)).size(), 1);
        for (int i = 0; i < 2; ++i) {
            const RecordArrival& arrival = arrivals->at(i);
            QVERIFY(arrival.onGuiThread);
            QCOMPARE(arrival.status, RESPONSE_SUCCESS);
            QCOMPARE(arrival.data.status, 1);
            QVERIFY(arrival.data.data.isEmpty());
            QVERIFY(arrival.record);
            QVERIFY(arrival.record->madeOn != qApp->thread());
            QCOMPARE(arrival.record->thread(), qApp->thread());
            QCOMPARE(arrival.record->userListObjects().size(), 3);
            QCOMPARE(arrival.record->userListObjects()[2]->thread(), qApp->thread());
            QCOMPARE(arrival.record->userListObjects()[2]->username(), QStringLiteral("cashier02"));
        }
        QCOMPARE(arrivals->at(2).status, RESPONSE_FAIL);
        QCOMPARE(arrivals->at(2).data.message, QStringLiteral("拒绝"));
        QVERIFY(!arrivals->at(2).record);
    }

    // A reply beyond the body cap is a server error for the caller, with its toast; two requests
    // in a row travel on one connection.
    void oversizedReplyIsAServerErrorOnAWarmConnection() {
        login();
        closeToastsAndDialogs();
        auto record = std::make_shared<CallbackRecord>();
        m_action->post(kListPath, QJsonObject{{"getTime", 1}}, CallbackRecord::into(record), false, false);
        QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 1, 10000);
        CurlHelper::setMaxReplyBytesForTesting(64);
        m_action->post(kListPath, QJsonObject{{"getTime", 2}}, CallbackRecord::into(record), false, false);
        QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 2, 10000);
        CurlHelper::setMaxReplyBytesForTesting(0);
        QCOMPARE(record->calls[0].status, RESPONSE_SUCCESS);
        QCOMPARE(record->calls[1].status, RESPONSE_SERVER_ERROR);
        QCOMPARE(record->calls[1].data.message, ReplyClassifier::SERVER_ERROR_MESSAGE);
        QCOMPARE(toastTexts(), QStringList{ReplyClassifier::SERVER_ERROR_MESSAGE});
        const QJsonArray lists = m_sandbox.requests(QString::fromLatin1(kListPath));
        QCOMPARE(lists.size(), 2);
        const QJsonObject first = lists[0].toObject().value("tls").toObject();
        const QJsonObject second = lists[1].toObject().value("tls").toObject();
        QCOMPARE(second.value("connection"), first.value("connection"));
        QCOMPARE(second.value("new").toBool(), false);
    }

    // Three requests meeting an expired access token at once share one refresh; each is repeated
    // once, under the new token, in the order in which they met it.
    void concurrentExpiredTokensShareOneRefresh() {
        login();
        const QByteArray oldToken = SessionCache::taskContext().accessToken;
        expireAccess(true);
        QList<std::shared_ptr<CallbackRecord>> records;
        for (int i = 0; i < 3; ++i) {
            records << std::make_shared<CallbackRecord>();
            m_action->post(kListPath, QJsonObject{{"getTime", i}}, CallbackRecord::into(records.last()),
                           false, false);
        }
        // The refresh is answered once every request has met the expired token.
        QTRY_COMPARE_WITH_TIMEOUT(m_action->pendingRetryCount(), 2, 10000);
        releaseRefresh();
        for (const auto& record : records)
            QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 1, 10000);
        QTest::qWait(200);
        for (const auto& record : records) {
            QCOMPARE(record->calls.size(), 1);
            QCOMPARE(record->calls[0].status, RESPONSE_SUCCESS);
        }
        QCOMPARE(m_sandbox.requests(QString::fromLatin1(HttpAction::REFRESH_TOKEN_PATH)).size(), 1);
        const QByteArray newToken = SessionCache::taskContext().accessToken;
        QVERIFY(!newToken.isEmpty() && newToken != oldToken);
        const QJsonArray lists = m_sandbox.requests(QString::fromLatin1(kListPath));
        QCOMPARE(lists.size(), 6);
        for (int i = 3; i < 6; ++i)
            QCOMPARE(headerOf(lists[i].toObject(), QStringLiteral("accessToken")),
                     QString::fromLatin1(newToken));
        QVERIFY(!m_action->isRefreshing());
    }

    // Up to 8 waiting requests are repeated after the refresh; with 9 waiting only the one that
    // started it is, and the 9 are answered with a failure instead of silence.
    void waitingRequestsBeyondTheLimitFail_data() {
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("succeeded");
        QTest::newRow("8 waiting") << 9 << 9;
        QTest::newRow("9 waiting") << 10 << 1;
    }
    void waitingRequestsBeyondTheLimitFail() {
        QFETCH(int, requests);
        QFETCH(int, succeeded);
        login();
        expireAccess(true);
        QList<std::shared_ptr<CallbackRecord>> records;
        for (int i = 0; i < requests; ++i) {
            records << std::make_shared<CallbackRecord>();
            m_action->post(kListPath, QJsonObject{{"getTime", i}}, CallbackRecord::into(records.last()),
                           false, false);
        }
        // The refresh is answered once every request has met the expired token (the Windows build
        // behind the heap guard starts its requests slowly).
        QTRY_COMPARE_WITH_TIMEOUT(m_action->pendingRetryCount(), requests - 1, 15000);
        releaseRefresh();
        for (const auto& record : records)
            QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 1, 15000);
        QTest::qWait(300);
        int successes = 0;
        for (const auto& record : records) {
            QCOMPARE(record->calls.size(), 1);
            if (record->calls[0].status == RESPONSE_SUCCESS) {
                ++successes;
            } else {
                QCOMPARE(record->calls[0].status, RESPONSE_FAIL);
                QCOMPARE(record->calls[0].data.message, HttpAction::TOO_MANY_WAITING_MESSAGE);
            }
        }
        QCOMPARE(successes, succeeded);
        QCOMPARE(m_sandbox.requests(QString::fromLatin1(HttpAction::REFRESH_TOKEN_PATH)).size(), 1);
        QCOMPARE(m_action->pendingRetryCount(), 0);
    }

    // A refresh that fails answers the request that started it and every waiting one; the next
    // expired token starts a new refresh.
    void failedRefreshAnswersEveryWaitingRequest_data() {
        QTest::addColumn<int>("refreshStatus");
        QTest::newRow("refused") << 0;
        QTest::newRow("expired itself") << -1;
        QTest::newRow("login expired") << -2;
    }
    void failedRefreshAnswersEveryWaitingRequest() {
        QFETCH(int, refreshStatus);
        login();
        QVERIFY(m_sandbox.control(QStringLiteral("tokens"), {{"expire", "access"}}).value("ok").toBool());
        QVERIFY(m_sandbox
                    .control(QStringLiteral("fault"),
                             {{"path", QString::fromLatin1(HttpAction::REFRESH_TOKEN_PATH)},
                              {"kind", "status"},
                              {"status", refreshStatus},
                              {"hold", true}})
                    .value("ok")
                    .toBool());
        QList<std::shared_ptr<CallbackRecord>> records;
        for (int i = 0; i < 3; ++i) {
            records << std::make_shared<CallbackRecord>();
            m_action->post(kListPath, QJsonObject{{"getTime", i}}, CallbackRecord::into(records.last()),
                           false, false);
        }
        // The refresh answers once every request waits for it: the first started it, the others
        // wait behind it.
        QTRY_COMPARE_WITH_TIMEOUT(m_action->pendingRetryCount(), 2, 10000);
        releaseRefresh();
        for (const auto& record : records) {
            QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 1, 10000);
            QCOMPARE(record->calls[0].status, RESPONSE_FAIL);
            QCOMPARE(record->calls[0].data.status, -1);
        }
        QTest::qWait(300);
        for (const auto& record : records)
            QCOMPARE(record->calls.size(), 1);
        QVERIFY(!m_action->isRefreshing());
        QCOMPARE(m_action->pendingRetryCount(), 0);
        QCOMPARE(m_sandbox.requests(QString::fromLatin1(HttpAction::REFRESH_TOKEN_PATH)).size(), 1);
        QCOMPARE(m_logouts.size(), refreshStatus == -2 ? 1 : 0);
    }

    // Requests waiting for a refresh when the cashier logs out are answered at once and never
    // sent again, even when the refresh succeeds afterwards.
    void logoutEmptiesTheWaitingList() {
        login();
        expireAccess(true);
        QList<std::shared_ptr<CallbackRecord>> records;
        for (int i = 0; i < 2; ++i) {
            records << std::make_shared<CallbackRecord>();
            m_action->post(kListPath, QJsonObject{{"getTime", i}}, CallbackRecord::into(records.last()),
                           false, false);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_action->pendingRetryCount(), 1, 10000);
        m_action->onLogout();
        SessionCache::closeAll();
        for (const auto& record : records) {
            QCOMPARE(record->calls.size(), 1);
            QCOMPARE(record->calls[0].status, RESPONSE_FAIL);
            QCOMPARE(record->calls[0].data.message, HttpAction::LOGGED_OUT_MESSAGE);
        }
        QTRY_COMPARE_WITH_TIMEOUT(
            m_sandbox.requests(QString::fromLatin1(HttpAction::REFRESH_TOKEN_PATH)).size(), 1, 10000);
        releaseRefresh();
        settleEarlierRequests(); // the refresh's reply arrives and is ignored
        QCOMPARE(m_sandbox.requests(QString::fromLatin1(kListPath)).size(), 2);
        for (const auto& record : records)
            QCOMPARE(record->calls.size(), 1);
        QVERIFY(!m_action->isRefreshing());
    }

    // A request belongs to the login it was made under: meeting an expired token or login after
    // that login ended, it fails without a refresh, a repeat, the expired-login tip or a logout,
    // and the sandbox sees it once, under the first token.
    void requestOutlivesItsLogin_data() {
        QTest::addColumn<QString>("nextLogin"); // empty: none
        QTest::addColumn<QString>("expire");    // what the sandbox expires meanwhile; empty: nothing
        QTest::newRow("logout, token expired") << QString() << "access";
        QTest::newRow("logout, login ended") << QString() << "login";
        QTest::newRow("logout and the same account again") << "admin" << QString();
        QTest::newRow("logout and another account, token expired") << "cashier01"
                                                                   << "access";
    }
    void requestOutlivesItsLogin() {
        QFETCH(QString, nextLogin);
        QFETCH(QString, expire);
        login();
        const QString firstToken = QString::fromLatin1(SessionCache::taskContext().accessToken);
        const auto record = postHeldBack(kNoticePath);
        SessionCache::closeAll(); // the logout, while the request is under way
        if (!nextLogin.isEmpty())
            login(nextLogin, false);
        if (!expire.isEmpty())
            QVERIFY(control("tokens", {{"expire", expire}}));
        release(kNoticePath);

        QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 1, 15000);
        QTest::qWait(500);
        QCOMPARE(record->calls.size(), 1);
        QCOMPARE(record->calls[0].status, RESPONSE_FAIL);
        QCOMPARE(record->calls[0].data.message, HttpAction::LOGGED_OUT_MESSAGE);
        QVERIFY(m_logouts.isEmpty());
        QVERIFY(!messageShown());
        QCOMPARE(SessionCache::isLoggedIn(), !nextLogin.isEmpty());
        QCOMPARE(m_sandbox.requests(QString::fromLatin1(HttpAction::REFRESH_TOKEN_PATH)).size(), 0);
        const QJsonArray sent = m_sandbox.requests(QString::fromLatin1(kNoticePath));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(headerOf(sent[0].toObject(), QStringLiteral("accessToken")), firstToken);
    }

    // One refresh per request: a refresh that answers no token fails and keeps the old token; a
    // repeat that meets an expired token again fails instead of refreshing once more.
    void refreshIsBounded_data() {
        QTest::addColumn<QJsonObject>("listFault");
        QTest::addColumn<QJsonObject>("refreshFault");
        QTest::addColumn<int>("listSends");
        QTest::addColumn<bool>("tokenKept");
        const QString refresh = QString::fromLatin1(HttpAction::REFRESH_TOKEN_PATH);
        const QString list = QString::fromLatin1(kListPath);
        const QJsonObject expired{{"path", list}, {"kind", "status"}, {"status", -1}};
        QTest::newRow("refresh answers no token")
            << expired
            << QJsonObject{{"path", refresh},
                           {"kind", "raw"},
                           {"body", R"({"status":1,"data":{"accessTokenExpiresIn":7200}})"}}
            << 1 << true;
        QTest::newRow("refresh answers an empty token")
            << expired
            << QJsonObject{{"path", refresh},
                           {"kind", "raw"},
                           {"body", R"({"status":1,"data":{"accessToken":""}})"}}
            << 1 << true;
        QJsonObject twice = expired;
        twice.insert("times", 2);
        QTest::newRow("repeat meets -1 again") << twice << QJsonObject() << 2 << false;
    }
    void refreshIsBounded() {
        QFETCH(QJsonObject, listFault);
        QFETCH(QJsonObject, refreshFault);
        QFETCH(int, listSends);
        QFETCH(bool, tokenKept);
        login();
        const QByteArray oldToken = SessionCache::taskContext().accessToken;
        QVERIFY(control("fault", listFault));
        if (!refreshFault.isEmpty())
            QVERIFY(control("fault", refreshFault));
        auto record = std::make_shared<CallbackRecord>();
        m_action->post(kListPath, QJsonObject{{"getTime", 1}}, CallbackRecord::into(record), false, false);
        QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 1, 15000);
        QTest::qWait(500);
        QCOMPARE(record->calls.size(), 1);
        QCOMPARE(record->calls[0].status, RESPONSE_FAIL);
        QCOMPARE(record->calls[0].data.message, HttpAction::REFRESH_FAILED_MESSAGE);
        QCOMPARE(m_sandbox.requests(QString::fromLatin1(HttpAction::REFRESH_TOKEN_PATH)).size(), 1);
        QCOMPARE(m_sandbox.requests(QString::fromLatin1(kListPath)).size(), listSends);
        QCOMPARE(SessionCache::taskContext().accessToken == oldToken, tokenKept);
        QVERIFY(SessionCache::isLoggedIn());
        QVERIFY(m_logouts.isEmpty());
        QVERIFY(!m_action->isRefreshing());
    }

    // The same refusal arriving while the refresh's own answer is still on its way (the service
    // has already replaced the token): the request waits for the refresh and goes again with the
    // new token; nobody is logged out and the refresh is not dropped.
    void supersededTokenBeforeTheRefreshAnswers() {
        login();
        const QString oldToken = QString::fromLatin1(SessionCache::taskContext().accessToken);
        const QString refreshPath = QString::fromLatin1(HttpAction::REFRESH_TOKEN_PATH);
        // The service replaces the token at once and holds the refresh's answer until released.
        QVERIFY(control("fault", {{"path", refreshPath}, {"kind", "late"}, {"hold", true}}));
        const auto refreshed = std::make_shared<bool>(false);
        m_action->refreshToken([refreshed]() { *refreshed = true; });
        QTRY_COMPARE_WITH_TIMEOUT(m_sandbox.requests(refreshPath).size(), 1, 10000);
        auto record = std::make_shared<CallbackRecord>();
        m_action->post(kListPath, QJsonObject{{"getTime", 1}}, CallbackRecord::into(record), false, false);
        // The refusal came first: the request waits for the refresh.
        QTRY_COMPARE_WITH_TIMEOUT(m_action->pendingRetryCount(), 1, 10000);
        QVERIFY(!*refreshed);
        QCOMPARE(record->calls.size(), 0);
        releaseRefresh();

        QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 1, 15000);
        QVERIFY(*refreshed);
        QCOMPARE(record->calls[0].status, RESPONSE_SUCCESS);
        QVERIFY(m_logouts.isEmpty());
        QVERIFY(SessionCache::isLoggedIn());
        QVERIFY(!messageShown());
        const QString newToken = QString::fromLatin1(SessionCache::taskContext().accessToken);
        QVERIFY(newToken != oldToken);
        const QJsonArray sent = m_sandbox.requests(QString::fromLatin1(kListPath));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].toObject().value(QStringLiteral("status")).toInt(), -2);
        QCOMPARE(headerOf(sent[0].toObject(), QStringLiteral("accessToken")), oldToken);
        QCOMPARE(headerOf(sent[1].toObject(), QStringLiteral("accessToken")), newToken);
        QCOMPARE(m_sandbox.requests(refreshPath).size(), 1);
    }

    // A request sent with a token that a refresh replaced while it was under way is refused by
    // the service as an ended login; it is sent once more with the new token, nobody is logged out.
    void supersededTokenIsRepeatedNotLoggedOut() {
        login();
        const QString oldToken = QString::fromLatin1(SessionCache::taskContext().accessToken);
        const auto record = postHeldBack(kListPath);
        const auto refreshed = std::make_shared<bool>(false);
        m_action->refreshToken([refreshed]() { *refreshed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(*refreshed, 10000);
        const QString newToken = QString::fromLatin1(SessionCache::taskContext().accessToken);
        QVERIFY(newToken != oldToken);
        release(kListPath);

        QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 1, 15000);
        QCOMPARE(record->calls[0].status, RESPONSE_SUCCESS);
        QVERIFY(m_logouts.isEmpty());
        QVERIFY(SessionCache::isLoggedIn());
        QVERIFY(!messageShown());
        const QJsonArray sent = m_sandbox.requests(QString::fromLatin1(kListPath));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].toObject().value(QStringLiteral("status")).toInt(), -2);
        QCOMPARE(headerOf(sent[0].toObject(), QStringLiteral("accessToken")), oldToken);
        QCOMPARE(headerOf(sent[1].toObject(), QStringLiteral("accessToken")), newToken);
        QCOMPARE(m_sandbox.requests(QString::fromLatin1(HttpAction::REFRESH_TOKEN_PATH)).size(), 1);
    }

    // A payment waiting for a token refresh is not sent again once its record is gone: the
    // cashier has closed it, and a charge with nothing on screen must not happen.
    void paymentWithoutItsRecordIsNotRepeated() {
        login();
        QVERIFY(control("fault", {{"path", "/api/Pay/v3Micropay"}, {"kind", "status"}, {"status", -1}}));
        QVERIFY(hold(HttpAction::REFRESH_TOKEN_PATH));
        int results = 0;
        m_action->hooks.onMicropayResult = [&results](HttpResult*, QPointer<PayData>) { ++results; };
        QSignalSpy networkErrors(KvUiManage::getInstance(), &KvUiManage::pay_network_error);
        QPointer<PayData> payData(new PayData);
        fillPayment(payData, "134567890123456789", "5.00");
        m_action->v3Micropay(payData, true);
        QTRY_VERIFY_WITH_TIMEOUT(m_action->isRefreshing(), 10000);
        delete payData.data(); // the payment dialog closed
        releaseRefresh();
        QTRY_VERIFY_WITH_TIMEOUT(!m_action->isRefreshing(), 10000);
        QTest::qWait(500);
        QCOMPARE(m_sandbox.requests(QStringLiteral("/api/Pay/v3Micropay")).size(), 1);
        QCOMPARE(results, 0);
        QCOMPARE(networkErrors.size(), 0);
        const QJsonArray trades =
            m_sandbox.controlGet(QStringLiteral("trades")).value(QStringLiteral("trades")).toArray();
        QVERIFY(trades.isEmpty());
    }

    // A payment reply whose status cannot be read is never taken for paid: the payment dialog
    // hears of a server error, the payment controller of nothing.
    void unreadablePaymentStatusIsNeverPaid() {
        login();
        QVERIFY(
            control("fault", {{"path", "/api/Pay/v3Micropay"},
                              {"kind", "raw"},
                              {"process", true},
                              {"body", R"({"status":0.6,"message":"","data":{"payStatus":"SUCCESS"}})"}}));
        int results = 0;
        m_action->hooks.onMicropayResult = [&results](HttpResult*, QPointer<PayData>) { ++results; };
        QSignalSpy networkErrors(KvUiManage::getInstance(), &KvUiManage::pay_network_error);
        PayData payData;
        fillPayment(&payData, "134567890123456789", "5.00");
        m_action->v3Micropay(&payData, true);
        QTRY_COMPARE_WITH_TIMEOUT(networkErrors.size(), 1, 10000);
        QCOMPARE(networkErrors[0][0].toString(), ReplyClassifier::SERVER_ERROR_MESSAGE);
        QTest::qWait(200);
        QCOMPARE(results, 0);
    }

    // Signatures written down once, computed outside both signers; the sandbox's own tests hold
    // the same values, so client and sandbox cannot drift together.
    void knownAnswerSignatures() {
        const QByteArray key = "KnownAnswerKey-0123456789abcdefg";
        const QByteArray uuid = "0123456789abcdef0123456789abcdef";
        const SignedRequest request =
            SignedRequest::make("{\"authCode\":\"130000000000000001\",\"payAmount\":\"1.00\",\"remark\":"
                                "\"\\u6253\\u5305\"}",
                                "3f2a9c", "abcdefghijklmnop", "1700000000000", uuid, key);
        QCOMPARE(request.sign, QByteArray("905B686E8CC5144CCBFB8DC261C5FA85"));

        SocketBaseData envelope(1007, QVariantMap{{"authCode", "130000000000000001"},
                                                  {"payAmount", "1.00"},
                                                  {"remark", QStringLiteral("打包")}});
        envelope.setTimestamp(1700000000000LL);
        envelope.setUuid(QString::fromLatin1(uuid));
        QCOMPARE(envelope.computeSign(key), QStringLiteral("0101E8AF44A5BB6740821CCF88C3F753"));
    }

    // Logged requests: two lines with the request's uuid, AES-encrypted, with the tokens of the
    // refresh exchange and the customer's payment code masked; unlogged requests write nothing.
    void logsMaskSecrets() {
        login();
        QVERIFY(m_sandbox.control(QStringLiteral("tokens"), {{"expire", "access"}}).value("ok").toBool());
        const QString refreshToken = SessionCache::refreshToken();
        logged::start();
        PayData payData;
        fillPayment(&payData, "130000000000004321", "1.00");
        int payResults = 0;
        m_action->hooks.onMicropayResult = [&payResults](HttpResult*, QPointer<PayData>) { ++payResults; };
        m_action->v3Micropay(&payData, true);
        QTRY_COMPARE_WITH_TIMEOUT(payResults, 1, 10000);
        auto record = std::make_shared<CallbackRecord>();
        m_action->post(kListPath, QJsonObject{{"getTime", 7}}, CallbackRecord::into(record), false, false);
        QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 1, 10000);
        logged::stop();
        const QString newToken = QString::fromLatin1(SessionCache::taskContext().accessToken);

        QStringList plain;
        QStringList uuids;
        for (const QString& line : logged::lines()) {
            const QRegularExpressionMatch match =
                QRegularExpression(
                    QStringLiteral("^HTTP:UUID=([0-9a-f]{32});(POST_DATA|RESPONSE_DATA)=(.*)$"))
                    .match(line);
            if (!match.hasMatch())
                continue;
            uuids << match.captured(1);
            plain << EncryptUtil::AesDecode(QString::fromLatin1(GlobalConst::AES_KEY), match.captured(3));
        }
        const QString all = plain.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("/api/Pay/v3Micropay:{")), qPrintable(all));
        QVERIFY(all.contains(QStringLiteral("\"authCode\":\"***4321\"")));
        QVERIFY(!all.contains(QStringLiteral("130000000000004321")));
        QVERIFY(all.contains(QStringLiteral("/api/User/refreshToken:{\"refreshToken\":\"***\"}")));
        QVERIFY(all.contains(QStringLiteral("\"accessToken\":\"***\"")));
        QVERIFY(!all.contains(refreshToken));
        QVERIFY(!newToken.isEmpty() && !all.contains(newToken));
        QVERIFY(!all.contains(QStringLiteral("/api/Staff/userList")));
        // payment (twice: -1, then the repeat) and refresh, two lines each
        QCOMPARE(plain.size(), 6);
        const QJsonArray payments = m_sandbox.requests(QStringLiteral("/api/Pay/v3Micropay"));
        QCOMPARE(payments.size(), 2);
        QVERIFY(uuids.contains(headerOf(payments[1].toObject(), QStringLiteral("uuid"))));
        QCOMPARE(uuids.count(headerOf(payments[1].toObject(), QStringLiteral("uuid"))), 2);
    }

    void maskKeepsTheRestOfTheText() {
        const QString plain =
            QStringLiteral("/p:{\"a\":\"x\",\"accessToken\":\"tok\",\"authCode\":\"12345678\",\"n\":1}");
        const QString masked =
            QStringLiteral("/p:{\"a\":\"x\",\"accessToken\":\"***\",\"authCode\":\"***5678\",\"n\":1}");
        QCOMPARE(LogMask::mask(plain), masked);
        const QString escaped = QStringLiteral("{\"refreshToken\":\"abc\\\"def\",\"b\":2");
        QCOMPARE(LogMask::mask(escaped), QStringLiteral("{\"refreshToken\":\"***\",\"b\":2"));
        const QString truncated = QStringLiteral("{\"refreshToken\":\"trunc");
        QCOMPARE(LogMask::mask(truncated), QStringLiteral("{\"refreshToken\":\"***"));
        // Inside a JSON text held as a string value the quotes are escaped.
        const QString nested = QStringLiteral(
            "{\"remark\":\"{\\\"authCode\\\":\\\"130000000000001234\\\",\\\"accessToken\\\":\\\"t\\\"}\"}");
        QCOMPARE(LogMask::mask(nested),
                 QStringLiteral(
                     "{\"remark\":\"{\\\"authCode\\\":\\\"***1234\\\",\\\"accessToken\\\":\\\"***\\\"}\"}"));
    }

    // The update check goes to the check-update address itself, not below the base address.
    void updateCheckGoesToItsOwnAddress() {
        auto record = std::make_shared<CallbackRecord>();
        m_action->post(GlobalConst::CHECK_UPDATE_URL,
                       QJsonObject{{"appType", "pc_v3"}, {"versionCode", 6}, {"packageType", "2"}},
                       CallbackRecord::into(record), false, true);
        QTRY_COMPARE_WITH_TIMEOUT(record->calls.size(), 1, 10000);
        QCOMPARE(record->calls[0].status, RESPONSE_SUCCESS);
        const QJsonArray checks = m_sandbox.requests(QStringLiteral("/api/Rest/checkUpdate"));
        QCOMPARE(checks.size(), 1);
        QCOMPARE(checks[0].toObject().value(QStringLiteral("verdict")).toString(), QStringLiteral("ok"));
    }

private:
    void login(const QString& username = QStringLiteral("admin"), bool clearLog = true) {
        // The answer may come after a failed wait has left this function: it writes nothing here.
        const auto answer = std::make_shared<QList<bool>>();
        m_action->login(username, QStringLiteral("123456"), QStringLiteral("200"),
                        [answer](bool success) { answer->append(success); });
        QTRY_VERIFY_WITH_TIMEOUT(!answer->isEmpty(), 10000);
        QVERIFY(answer->first());
        QVERIFY(SessionCache::isLoggedIn());
        // The six lists fetched after the login are answered before the case goes on.
        QTRY_VERIFY_WITH_TIMEOUT(SessionCache::cashDeskResult() && SessionCache::userResult() &&
                                     SessionCache::userCodeResult() && SessionCache::permissionResult() &&
                                     SessionCache::tradeSearchFilter() &&
                                     !SessionCache::memberLevelList().isEmpty(),
                                 10000);
        if (clearLog)
            QVERIFY(
                m_sandbox.control(QStringLiteral("requests"), QJsonObject(), "DELETE").value("ok").toBool());
    }

    // Posts a request that the sandbox has received and holds back, before it checks and answers
    // it, until release(path).
    std::shared_ptr<CallbackRecord> postHeldBack(const QByteArray& path) {
        auto record = std::make_shared<CallbackRecord>();
        if (!hold(path))
            qWarning("the sandbox refused the hold");
        m_action->post(path, QJsonObject{{"getTime", 1}}, CallbackRecord::into(record), false, false);
        if (!QTest::qWaitFor([&]() { return m_sandbox.requests(QString::fromLatin1(path)).size() == 1; },
                             10000))
            qWarning("the request did not reach the sandbox");
        return record;
    }

    bool control(const QString& path, const QJsonObject& body) {
        return m_sandbox.control(path, body).value(QStringLiteral("ok")).toBool();
    }

    // A visible message dialog (the expired-login tip) on screen.
    static bool messageShown() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(widget) && widget->isVisible())
                return true;
        return false;
    }

    // Every access token expires; with hold, the refresh is answered only at releaseRefresh().
    void expireAccess(bool holdRefresh = false) {
        QVERIFY(m_sandbox.control(QStringLiteral("tokens"), {{"expire", "access"}}).value("ok").toBool());
        if (!holdRefresh)
            return;
        QVERIFY(hold(HttpAction::REFRESH_TOKEN_PATH));
    }
    void releaseRefresh() { release(HttpAction::REFRESH_TOKEN_PATH); }
    // The sandbox holds the requests of path, before it checks and answers them, until
    // release(path).
    bool hold(const QByteArray& path) {
        return control("fault", {{"path", QString::fromLatin1(path)}, {"kind", "delay"}, {"hold", true}});
    }
    void release(const QByteArray& path) {
        QVERIFY(m_sandbox.control(QStringLiteral("release"), {{"path", QString::fromLatin1(path)}})
                    .value("ok")
                    .toBool());
    }

    TempProgramDir m_programDir;
    SandboxProcess m_sandbox;
    HttpAction* m_action = nullptr;
    QList<bool> m_logouts;
};

PELTO_TEST_MAIN(TestHttpAction)
#include "tst_httpaction.moc"
