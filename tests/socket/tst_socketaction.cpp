#include "DateTimeUtil.h"
#include "EncryptUtil.h"
#include "RandomUtil.h"
#include "SandboxProcess.h"
#include "SocketBackendMain.h"
#include "TempProgramDir.h"
#include "model/BroadcastListResult.h"
#include "model/GlobalConst.h"
#include "model/HttpResult.h"
#include "model/LoginResult.h"
#include "model/PayData.h"
#include "model/SocketBaseData.h"
#include "service/CacheManage.h"
#include "service/CurlHeaderList.h"
#include "service/CurlHelper.h"
#include "service/HttpAction.h"
#include "service/ReplyClassifier.h"
#include "service/SocketAction.h"
#include "service/SocketTimings.h"
#include "ui/KvUiManage.h"
#include "ui/MessageDialog.h"
#include "ui/Toast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QtTest>

namespace {

// Shortened intervals: every wait below is a few of these.
constexpr int kHeartbeatMs = 400;
constexpr int kReconnectMs = 100;
constexpr int kTimedReconnectMs = 200;
constexpr int kPollMs = 250;
constexpr int kSweepMs = 200;
constexpr int kRememberMs = 1000;
// Longer than any case takes, even on a loaded machine.
constexpr int kLongRememberMs = 120000;
constexpr int kWaitMs = 30000;
// The first handshake of the process took 9 s under Wine on a loaded machine, close to the
// program's 10 s: the connect time-out is measured by stalledHandshakeIsAbandoned alone.
constexpr int kConnectTimeoutMs = 60000;

// A password login over REST, signed as the request layer signs it: the reply's data (with the
// tokens), or an empty object.
QJsonObject loginData(const QByteArray& baseUrl, const QByteArray& username) {
    const QByteArray body =
        R"({"appAppid":"","password":"123456","shopId":"200","username":")" + username + "\"}";
    const QByteArray nonceStr = RandomUtil::getRandomString(16);
    const QByteArray timestamp = QByteArray::number(DateTimeUtil::getunixtime());
    const QByteArray uuid = RandomUtil::getUUid();
    const QByteArray signedText = "accessToken=&appType=" + GlobalConst::APP_TYPE +
                                  "&appVersion=" + GlobalConst::VERSION_NAME +
                                  "&lang=zh-cn&nonceStr=" + nonceStr + "&timestamp=" + timestamp +
                                  "&uuid=" + uuid + "&body=" + body + "&key=" + GlobalConst::SIGN_KEY;
    CurlHeaderList headers;
    headers.append("Connection", "Close");
    headers.append("Content-Type", "application/x-www-form-urlencoded");
    headers.append("accessToken", "");
    headers.append("appType", GlobalConst::APP_TYPE);
    headers.append("appVersion", GlobalConst::VERSION_NAME);
    headers.append("lang", "zh-cn");
    headers.append("nonceStr", nonceStr);
    headers.append("timestamp", timestamp);
    headers.append("uuid", uuid);
    headers.append("sign", EncryptUtil::getMd5Code(signedText).toUpper());
    headers.append("isCamel", "1");
    headers.append("user-agent", GlobalConst::APP_TYPE + '+' + GlobalConst::VERSION_NAME);
    std::string response;
    CurlHelper::post((baseUrl + "/api/User/login").toStdString(), body.toStdString(), &response,
                     headers.list());
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray::fromStdString(response)).object();
    return reply.value(QStringLiteral("data")).toObject();
}

// Log lines written while a capture is installed (all on the GUI thread here).
QStringList g_logLines;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_logLines << message;
}

// What the socket client handed to the rest of the program.
struct Received {
    struct Payment {
        int status = 0;
        QString message;
        QString data;
        QPointer<PayData> payData;
    };
    QList<Payment> payments;
    QList<QList<qint64>> batches; // ids of every batch handed over
    QList<qint64> handled;        // ids the fake trade logic handled (not seen within the time)
    QList<bool> logouts;
};

} // namespace

// The websocket client against the sandbox's secure websocket.
class TestSocketAction : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qRegisterMetaType<QPointer<PayData>>();
        QVERIFY(m_programDir.isValid());
        QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
        QVERIFY(GlobalConst::setServiceAddressesForTesting(m_sandbox.baseUrl(), m_sandbox.socketUrl()));
        SocketTimings timings;
        timings.heartbeatMs = kHeartbeatMs;
        timings.reconnectMs = kReconnectMs;
        timings.timedReconnectMs = kTimedReconnectMs;
        timings.pollMs = kPollMs;
        timings.sweepMs = kSweepMs;
        timings.rememberMs = kRememberMs;
        timings.connectTimeoutMs = kConnectTimeoutMs;
        SocketTimings::set(timings);

        socket()->setMicropayResultLink([this](HttpResult* result, QPointer<PayData> payData) {
            m_received.payments.append({result->status(), result->message(), result->data(), payData});
        });
        socket()->setBroadcastListLink([this](QPointer<BroadcastListResult> batch) {
            QList<qint64> ids;
            for (const QPointer<BroadcastInfo>& notice : batch->broadcastListObjects()) {
                ids.append(notice->id());
                // As the trade logic does: an id is handled once while it is remembered.
                if (!cache()->broadcastTimes.contains(notice->id())) {
                    cache()->broadcastTimes.insert(notice->id(), DateTimeUtil::getunixtime());
                    m_received.handled.append(notice->id());
                }
            }
            m_received.batches.append(ids);
        });
        socket()->setLogoutLink([this](bool confirmed) {
            m_received.logouts.append(confirmed);
            cache()->closeAll();
            SocketAction::getInstance()->closeAndReconnect(false, false);
            SocketAction::getInstance()->stopPollTimer();
        });
    }

    void init() {
        socket()->closeAndReconnect(false, false);
        socket()->stopPollTimer();
        // A notice poll an earlier case left under way is answered before the reset: answered
        // after it, its token unknown, it would end that case's login while this case waits for
        // the reset's reply, and the expired login's message would stand on this case's screen.
        for (int round = 0; round < 5; ++round) { // an answer may send the next request
            requestsDone();
            QCoreApplication::processEvents();
        }
        // A message an earlier case left on screen is not this case's.
        MessageDialog::closeAll();
        QVERIFY(m_sandbox.control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
        m_received = Received();
        cache()->broadcastTimes.clear();
        QVERIFY(logIn());
    }

    // A case's payment hooks point into its frame: they go with the case.
    void cleanup() {
        HttpAction* action = HttpAction::getInstance();
        action->hooks.onMicropayResult = [](HttpResult*, QPointer<PayData>) {};
        action->hooks.closePayDialogKeepingData = [](QPointer<PayData>) {};
    }

    void cleanupTestCase() {
        socket()->closeAndReconnect(false, false);
        socket()->stopPollTimer();
    }

    // The envelope is signed over its own JSON without the sign member, and the sandbox, which
    // checks every signature, accepts the login and keeps the link alive with heartbeats.
    void loginAndHeartbeat() {
        SocketBaseData envelope(ACTION_LOGIN,
                                QVariantMap{{QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}});
        QCOMPARE(envelope.uuid().size(), 32);
        QCOMPARE(envelope.sign(), envelope.computeSign());
        const QByteArray json = envelope.toJson();
        QVERIFY(json.startsWith("{\"action\":1000,\"data\":{\"a\":1,\"b\":2},\"errCode\":0,\"sign\":\""));
        envelope.setTimestamp(envelope.timestamp() + 1);
        QVERIFY(envelope.sign() != envelope.computeSign());

        QSignalSpy network(KvUiManage::getInstance(), &KvUiManage::refresh_network);
        connectAndLogin();
        QCOMPARE(network.count(), 1);
        QCOMPARE(network.at(0).at(0).toBool(), true);

        // Five heartbeat periods: answered heartbeats keep the link.
        QTest::qWait(5 * kHeartbeatMs);
        QVERIFY(socket()->isLogin);
        QCOMPARE(network.count(), 1);
        QVERIFY(heartbeatsSent() >= 3);

        // Heartbeats no longer answered: the fourth tick without a sign of life ends the link,
        // and a retry connects and logs in again.
        setScenario(QJsonObject{{"heartbeat", "none"}});
        QTRY_VERIFY_WITH_TIMEOUT(!socket()->isLogin, 8 * kHeartbeatMs);
        setScenario(QJsonObject{{"heartbeat", "text"}});
        QTRY_VERIFY_WITH_TIMEOUT(socket()->isLogin, kWaitMs);
    }

    // Heartbeats left unanswered on a link that then drops do not count against the next link.
    // The sandbox drops the link as the third unanswered heartbeat arrives, one tick before the
    // client would give up on it, and answers the heartbeats of the next link.
    void heartbeatCountStartsAfreshOnReconnect() {
        connectAndLogin();
        QSignalSpy network(KvUiManage::getInstance(), &KvUiManage::refresh_network);
        setScenario(QJsonObject{{"heartbeat", "none"}, {"drop_after_unanswered", 3}});
        QTRY_VERIFY_WITH_TIMEOUT(droppedAtHeartbeat(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(network.count() >= 2 && socket()->isLogin, kWaitMs);
        const int changes = network.count();
        QTest::qWait(3 * kHeartbeatMs);
        QVERIFY(socket()->isLogin);
        QCOMPARE(network.count(), changes);
    }

    void payment_data() {
        QTest::addColumn<QJsonObject>("scenario");
        QTest::addColumn<QString>("interruption");
        QTest::addColumn<int>("status"); // -99: the fallback runs
        QTest::addColumn<QString>("message");
        QTest::newRow("answered") << QJsonObject() << QString() << 1 << QString();
        QTest::newRow("socket dropped before the answer")
            << QJsonObject{{"drop_on_request", true}} << QString() << -99 << QString();
        QTest::newRow("closed cleanly before the answer")
            << QJsonObject{{"ack", false}, {"answer", false}} << QStringLiteral("close") << -99 << QString();
        QTest::newRow("acknowledged, then dropped")
            << QJsonObject{{"answer", false}} << QStringLiteral("ack") << -99 << QString();
        QTest::newRow("refused with an error code")
            << QJsonObject{{"request_errcode", 3}} << QString() << 0 << QStringLiteral("请求失败(3)");
    }

    // A payment over the socket: its answer reaches the payment handling; a link that fails
    // first hands the payment back to its fallback, once; a refusal reaches the payment handling.
    void payment() {
        QFETCH(QJsonObject, scenario);
        QFETCH(QString, interruption);
        QFETCH(int, status);
        QFETCH(QString, message);
        connectAndLogin();
        if (!scenario.isEmpty())
            setScenario(scenario);
        QPointer<PayData> payData(new PayData());
        payData->setAuthCode(QStringLiteral("130000000000000099"));
        payData->setPayType(QStringLiteral("wx_pay"));
        payData->setAmount(QStringLiteral("12.00"));
        payData->setPayAmount(QStringLiteral("12.00"));
        int fallbacks = 0;
        QVERIFY(socket()->sendRequest(payData, ACTION_MICROPAY, [&fallbacks] { ++fallbacks; }));
        if (interruption == QLatin1String("close")) {
            QTRY_VERIFY_WITH_TIMEOUT(sandboxSaw(QStringLiteral("action:1007")), kWaitMs);
            m_sandbox.control(QStringLiteral("ws"), QJsonObject{{"action", "close"}});
        }
        if (interruption == QLatin1String("ack")) {
            // The service has the payment, but its answer is lost with the link: the cashier
            // is asked to check the customer's wallet before paying again.
            QTRY_VERIFY_WITH_TIMEOUT(sandboxSaw(QStringLiteral("action:1007")), kWaitMs);
            QTest::qWait(300);
            m_sandbox.control(QStringLiteral("ws"), QJsonObject{{"action", "drop"}});
        }
        if (status == -99) {
            QTRY_COMPARE_WITH_TIMEOUT(fallbacks, 1, kWaitMs);
            QVERIFY(m_received.payments.isEmpty());
            // The link comes back by itself.
            QTRY_VERIFY_WITH_TIMEOUT(socket()->isLogin, kWaitMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_received.payments.size(), 1, kWaitMs);
            const Received::Payment& payment = m_received.payments.first();
            QCOMPARE(payment.status, status);
            QCOMPARE(payment.payData.data(), payData.data());
            if (!message.isEmpty())
                QCOMPARE(payment.message, message);
            if (status == 1)
                QVERIFY(payment.data.contains(QStringLiteral("tradeId")));
            // An answered request has no fallback left: a later failure runs nothing.
            m_sandbox.control(QStringLiteral("ws"), QJsonObject{{"action", "drop"}});
            QTRY_VERIFY_WITH_TIMEOUT(socket()->isLogin, kWaitMs);
            QCOMPARE(fallbacks, 0);
        }
        delete payData.data();
    }

    // A payment waiting on the socket ends in exactly one outcome, whatever else arrives first:
    // its own answer, or its fallback once the link drops; an answer to another request (a
    // calculation, a stray payment answer, an acknowledgement of another uuid) settles nothing.
    void oneOutcomePerPayment_data() {
        QTest::addColumn<QString>("before"); // what arrives before the link drops
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("fallbacks");
        QTest::newRow("nothing") << QString() << 0 << 1;
        QTest::newRow("calculation answer") << "coupon" << 0 << 1;
        QTest::newRow("stray payment answer") << "stray" << 0 << 1;
        QTest::newRow("acknowledgement of another request") << "foreign ack" << 0 << 1;
        QTest::newRow("its own acknowledgement") << "own ack" << 0 << 1;
        QTest::newRow("its own answer") << "own answer" << 1 << 0;
        QTest::newRow("record closed") << "closed" << 0 << 0;
    }
    void oneOutcomePerPayment() {
        QFETCH(QString, before);
        QFETCH(int, answers);
        QFETCH(int, fallbacks);
        connectAndLogin();
        setScenario(QJsonObject{{"ack", false}, {"answer", false}});
        QSignalSpy calculated(KvUiManage::getInstance(), &KvUiManage::calculate_coupon_success);
        PayData coupon;
        coupon.setMemberId(5001);
        coupon.setPayAmount(QStringLiteral("30.00"));
        QVERIFY(socket()->sendRequest(QPointer<PayData>(&coupon), ACTION_COUPON_STATIC, nullptr));
        QPointer<PayData> payData(newPayment(QStringLiteral("12.00")));
        int ran = 0;
        QVERIFY(socket()->sendRequest(payData, ACTION_MICROPAY, [&ran] { ++ran; }));
        QTRY_VERIFY_WITH_TIMEOUT(sandboxSaw(QStringLiteral("action:1007")), kWaitMs);
        const QString couponUuid = lastUuid(QStringLiteral("action:1006"));
        const QString paymentUuid = lastUuid(QStringLiteral("action:1007"));
        const QString foreign = QString::fromLatin1(RandomUtil::getUUid());
        const QJsonObject paid{
            {"errCode", 0}, {"status", 1}, {"message", ""}, {"data", QJsonObject{{"tradeId", 9}}}};

        if (before == QLatin1String("coupon")) {
            sendEnvelope(ACTION_COUPON_STATIC, couponUuid, paid);
            QTRY_COMPARE_WITH_TIMEOUT(calculated.size(), 1, kWaitMs);
        } else if (before == QLatin1String("stray")) {
            sendEnvelope(ACTION_MICROPAY, foreign, paid);
        } else if (before == QLatin1String("foreign ack")) {
            sendEnvelope(ACTION_REQUEST_ACK, foreign, QJsonObject{{"errCode", 0}});
        } else if (before == QLatin1String("own ack")) {
            sendEnvelope(ACTION_REQUEST_ACK, paymentUuid, QJsonObject{{"errCode", 0}});
        } else if (before == QLatin1String("own answer")) {
            sendEnvelope(ACTION_MICROPAY, paymentUuid, paid);
            QTRY_COMPARE_WITH_TIMEOUT(m_received.payments.size(), 1, kWaitMs);
        } else if (before == QLatin1String("closed")) {
            delete payData.data();
        }
        QTest::qWait(300);
        m_sandbox.control(QStringLiteral("ws"), QJsonObject{{"action", "drop"}});
        QTRY_VERIFY_WITH_TIMEOUT(!socket()->isLogin, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(socket()->isLogin, kWaitMs);
        // A late answer on the new link finds the payment settled already.
        sendEnvelope(ACTION_MICROPAY, paymentUuid, paid);
        QTest::qWait(300);
        QCOMPARE(m_received.payments.size(), answers);
        QCOMPARE(ran, fallbacks);
        QCOMPARE(socket()->waitingRequests(), 0);
        delete payData.data();
    }

    // Only the newest calculation's answer is the current result; an older one's is dropped.
    void staleCalculationAnswerIsDropped() {
        connectAndLogin();
        setScenario(QJsonObject{{"answer", false}});
        QSignalSpy calculated(KvUiManage::getInstance(), &KvUiManage::calculate_coupon_success);
        PayData first;
        PayData second;
        QVERIFY(socket()->sendRequest(QPointer<PayData>(&first), ACTION_COUPON_STATIC, nullptr));
        QTRY_VERIFY_WITH_TIMEOUT(sandboxSaw(QStringLiteral("action:1006")), kWaitMs);
        const QString older = lastUuid(QStringLiteral("action:1006"));
        QVERIFY(socket()->sendRequest(QPointer<PayData>(&second), ACTION_COUPON_STATIC, nullptr));
        QTRY_VERIFY_WITH_TIMEOUT(lastUuid(QStringLiteral("action:1006")) != older, kWaitMs);
        const QString newer = lastUuid(QStringLiteral("action:1006"));
        const QJsonObject answer{
            {"errCode", 0}, {"status", 1}, {"message", ""}, {"data", QJsonObject{{"n", 1}}}};
        sendEnvelope(ACTION_COUPON_STATIC, older, answer);
        QTest::qWait(300);
        QCOMPARE(calculated.size(), 0);
        sendEnvelope(ACTION_COUPON_STATIC, newer, answer);
        QTRY_COMPARE_WITH_TIMEOUT(calculated.size(), 1, kWaitMs);
    }

    // A payment answer whose status is not a whole number within int range is never taken for
    // paid: the payment dialog hears of a server error.
    void unreadableAnswerStatus_data() {
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<bool>("readable");
        QTest::newRow("true") << QJsonValue(true) << false;
        QTest::newRow("text 1") << QJsonValue(QStringLiteral("1")) << false;
        QTest::newRow("0.6") << QJsonValue(0.6) << false;
        QTest::newRow("2^32+1") << QJsonValue(4294967297.0) << false;
        QTest::newRow("-(2^32+1)") << QJsonValue(-4294967297.0) << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("1.0") << QJsonValue(1.0) << true;
    }
    void unreadableAnswerStatus() {
        QFETCH(QJsonValue, status);
        QFETCH(bool, readable);
        connectAndLogin();
        setScenario(QJsonObject{{"answer", false}});
        QSignalSpy networkErrors(KvUiManage::getInstance(), &KvUiManage::pay_network_error);
        QPointer<PayData> payData(newPayment(QStringLiteral("7.00")));
        int ran = 0;
        QVERIFY(socket()->sendRequest(payData, ACTION_MICROPAY, [&ran] { ++ran; }));
        QTRY_VERIFY_WITH_TIMEOUT(sandboxSaw(QStringLiteral("action:1007")), kWaitMs);
        sendEnvelope(
            ACTION_MICROPAY, lastUuid(QStringLiteral("action:1007")),
            QJsonObject{{"errCode", 0}, {"status", status}, {"message", ""}, {"data", QJsonObject()}});
        if (readable) {
            QTRY_COMPARE_WITH_TIMEOUT(m_received.payments.size(), 1, kWaitMs);
            QCOMPARE(m_received.payments.first().status, 1);
            QCOMPARE(networkErrors.size(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(networkErrors.size(), 1, kWaitMs);
            QCOMPARE(networkErrors[0][0].toString(), ReplyClassifier::SERVER_ERROR_MESSAGE);
            QVERIFY(m_received.payments.isEmpty());
        }
        QCOMPARE(ran, 0);
        delete payData.data();
    }

    // No log line of a socket payment, sent, answered or refused, holds the customer's code or
    // the token once decrypted.
    void socketLogsMaskThePaymentCode() {
        connectAndLogin();
        const QString token = cache()->loginResult->accessToken();
        g_logLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        QPointer<PayData> answered(newPayment(QStringLiteral("4.00")));
        QVERIFY(socket()->sendRequest(answered, ACTION_MICROPAY, nullptr));
        QTRY_COMPARE_WITH_TIMEOUT(m_received.payments.size(), 1, kWaitMs);
        setScenario(QJsonObject{{"request_errcode", 3}});
        QPointer<PayData> refused(newPayment(QStringLiteral("5.00")));
        refused->setAuthCode(QStringLiteral("130000000000000098"));
        QVERIFY(socket()->sendRequest(refused, ACTION_MICROPAY, nullptr));
        QTRY_COMPARE_WITH_TIMEOUT(m_received.payments.size(), 2, kWaitMs);
        qInstallMessageHandler(previous);

        QStringList plain;
        for (const QString& line : g_logLines) {
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("^SOCKET:UUID=[0-9a-f]{32};(POST|RESPONSE)_DATA=(.*)$"))
                    .match(line);
            if (match.hasMatch())
                plain << EncryptUtil::AesDecode(QString::fromLatin1(GlobalConst::AES_KEY), match.captured(2));
            else
                plain << line;
        }
        const QString all = plain.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("\"authCode\":\"***0099\"")), qPrintable(all));
        QVERIFY(all.contains(QStringLiteral("\"authCode\":\"***0098\"")));
        QVERIFY(all.contains(QStringLiteral("\"errCode\":3")));
        QVERIFY(!all.contains(QStringLiteral("130000000000000099")));
        QVERIFY(!all.contains(QStringLiteral("130000000000000098")));
        QVERIFY(!all.contains(token));
        delete answered.data();
        delete refused.data();
    }

    // A handshake that never finishes (a proxy that accepts and stays silent) is abandoned after
    // the connect time-out and retried; notices are polled over HTTPS meanwhile, and no longer
    // once the socket login is accepted.
    void stalledHandshakeIsAbandoned() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QList<QTcpSocket*> held;
        connect(&silent, &QTcpServer::newConnection, &silent, [&silent, &held] {
            while (QTcpSocket* connection = silent.nextPendingConnection())
                held.append(connection);
        });
        const SocketTimings shortened = SocketTimings::current();
        SocketTimings stalling = shortened;
        stalling.connectTimeoutMs = 400;
        SocketTimings::set(stalling);
        socket()->setProxy(
            QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), silent.serverPort()));

        socket()->connectSocket();
        QVERIFY(socket()->isPolling());
        QTRY_VERIFY_WITH_TIMEOUT(held.size() >= 2, kWaitMs); // abandoned and tried again
        QVERIFY(!socket()->isLogin);
        QTRY_VERIFY_WITH_TIMEOUT(polls() >= 1, kWaitMs);

        // Direct again, with time enough for a real handshake.
        SocketTimings::set(shortened);
        socket()->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        QTRY_VERIFY_WITH_TIMEOUT(socket()->isLogin, kWaitMs);
        QVERIFY(!socket()->isPolling());
    }

    // A socket login refused for an expired token refreshes it once; refused again, it does not
    // refresh again, and notices keep coming over HTTPS.
    void refusedLoginRefreshesOnce() {
        setScenario(QJsonObject{{"login_errcode", 40001}, {"login_refusals", 5}});
        socket()->connectSocket();
        QTRY_COMPARE_WITH_TIMEOUT(m_sandbox.requests(QStringLiteral("action:1000")).size(), 2, kWaitMs);
        QTest::qWait(5 * kReconnectMs);
        QCOMPARE(m_sandbox.requests(QStringLiteral("/api/User/refreshToken")).size(), 1);
        QCOMPARE(m_sandbox.requests(QStringLiteral("action:1000")).size(), 2);
        QVERIFY(!socket()->isLogin);
        QVERIFY(socket()->isPolling());
        QTRY_VERIFY_WITH_TIMEOUT(polls() >= 1, kWaitMs);
    }

    // A payment the service made while its socket answer was lost is charged once: the cashier
    // is asked, pays again over HTTPS, and the service refuses the code it has just charged.
    void lostSocketAnswerChargesOnce() {
        connectAndLogin();
        QPointer<SettingCheckout> setting(new SettingCheckout());
        setting->setIsUseSocket(true);
        cache()->settingCheckout = setting;
        HttpAction* action = HttpAction::getInstance();
        QList<int> httpResults;
        QString refusal;
        action->hooks.onMicropayResult = [&httpResults, &refusal](HttpResult* result, QPointer<PayData>) {
            httpResults << result->status();
            refusal = result->message();
        };
        QList<PayData*> closed;
        action->hooks.closePayDialogKeepingData = [&closed](QPointer<PayData> payData) {
            closed << payData.data();
        };
        setScenario(QJsonObject{{"drop_after_processing", true}});

        QPointer<PayData> payData(newPayment(QStringLiteral("16.00")));
        action->v3Micropay(payData, false);
        MessageDialog* confirm = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((confirm = visibleMessageDialog()) != nullptr, kWaitMs);
        QCOMPARE(closed, QList<PayData*>{payData.data()});
        QVERIFY(m_received.payments.isEmpty());
        confirm->findChild<QAbstractButton*>(QStringLiteral("btnConfirm"))->click();

        QTRY_COMPARE_WITH_TIMEOUT(httpResults.size(), 1, kWaitMs);
        QCOMPARE(httpResults.first(), 0);
        QCOMPARE(refusal, QStringLiteral("付款码已使用，请顾客刷新付款码后重试"));
        const QJsonArray trades =
            m_sandbox.controlGet(QStringLiteral("trades")).value(QStringLiteral("trades")).toArray();
        QCOMPARE(trades.size(), 1);
        QCOMPARE(trades[0].toObject().value(QStringLiteral("channel")).toString(), QStringLiteral("wss"));
        QCOMPARE(trades[0].toObject().value(QStringLiteral("codeTail")).toString(), QStringLiteral("0099"));
        QCOMPARE(m_sandbox.requests(QStringLiteral("/api/Pay/v3Micropay")).size(), 1);

        cache()->settingCheckout = nullptr;
        delete setting.data();
        delete payData.data();
    }

    // The request layer's payment goes over the connected socket when the checkout setting asks
    // for it, and its answer reaches the payment handling; no HTTPS payment is made.
    void paymentThroughRequestLayer() {
        connectAndLogin();
        QPointer<SettingCheckout> setting(new SettingCheckout());
        setting->setIsUseSocket(true);
        cache()->settingCheckout = setting;
        QPointer<PayData> payData(new PayData());
        payData->setAuthCode(QStringLiteral("130000000000000099"));
        payData->setPayType(QStringLiteral("wx_pay"));
        payData->setAmount(QStringLiteral("8.00"));
        payData->setPayAmount(QStringLiteral("8.00"));
        HttpAction::getInstance()->v3Micropay(payData, false);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.payments.size(), 1, kWaitMs);
        QCOMPARE(m_received.payments.first().status, 1);
        QVERIFY(sandboxSaw(QStringLiteral("action:1007")));
        QVERIFY(!sandboxSaw(QStringLiteral("/api/Pay/v3Micropay")));
        cache()->settingCheckout = nullptr;
        delete setting.data();
        delete payData.data();
    }

    void couponCalculation_data() {
        QTest::addColumn<QJsonObject>("scenario");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("toast");
        QTest::newRow("calculated") << QJsonObject() << true << QString();
        QTest::newRow("refused") << QJsonObject{{"outcome", "fail"}, {"message", "优惠计算失败"}} << false
                                 << QStringLiteral("优惠计算失败");
        QTest::newRow("status -5") << QJsonObject{{"outcome", "status"},
                                                  {"status", -5},
                                                  {"message", "会员异常"}}
                                   << false << QStringLiteral("会员异常");
    }

    // A member discount calculation over the socket answers through the event bus.
    void couponCalculation() {
        QFETCH(QJsonObject, scenario);
        QFETCH(bool, success);
        QFETCH(QString, toast);
        connectAndLogin();
        QVERIFY(m_sandbox.control(QStringLiteral("scenario"), QJsonObject{{"coupon", scenario}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        QSignalSpy succeeded(KvUiManage::getInstance(), &KvUiManage::calculate_coupon_success);
        QSignalSpy failed(KvUiManage::getInstance(), &KvUiManage::calculate_coupon_fail);
        PayData payData;
        payData.setMemberId(5001);
        payData.setPayType(QStringLiteral("member_wallet"));
        payData.setPayAmount(QStringLiteral("30.00"));
        payData.setUnDiscountAmount(QStringLiteral("0.00"));
        QVERIFY(socket()->sendRequest(QPointer<PayData>(&payData), ACTION_COUPON_STATIC, nullptr));
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.count() + failed.count(), 1, kWaitMs);
        QCOMPARE(succeeded.count(), success ? 1 : 0);
        if (success) {
            QCOMPARE(succeeded.at(0).at(1).toBool(), true);
            QVERIFY(succeeded.at(0).at(0).toString().contains(QStringLiteral("discountParams")));
        } else {
            QVERIFY(toastShown(toast));
        }
    }

    // An expired access token met at the socket login is refreshed over HTTPS, and the login is
    // sent again with the new one.
    void expiredTokenIsRefreshed() {
        QVERIFY(m_sandbox.control(QStringLiteral("tokens"), QJsonObject{{"expire", "access"}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        connectAndLogin();
        // The expired token is refreshed once, either after the socket's login was refused (the login
        // is then sent again with the new token) or over HTTP before the socket has connected (the
        // socket then logs in once, with the new token). Which comes first depends on the machine's
        // pace (the Windows build behind the heap guard sees the second order).
        QTRY_COMPARE_WITH_TIMEOUT(m_sandbox.requests(QStringLiteral("/api/User/refreshToken")).size(), 1,
                                  kWaitMs);
        QTest::qWait(200);
        QVERIFY(socket()->isLogin);
        const int logins = m_sandbox.requests(QStringLiteral("action:1000")).size();
        QVERIFY2(logins == 1 || logins == 2, qPrintable(QString::number(logins)));
        QCOMPARE(m_sandbox.requests(QStringLiteral("/api/User/refreshToken")).size(), 1);
    }

    // The service may answer heartbeats with an envelope of action 1 instead of the text.
    void heartbeatEnvelope() {
        setScenario(QJsonObject{{"heartbeat", "envelope"}});
        connectAndLogin();
        QSignalSpy network(KvUiManage::getInstance(), &KvUiManage::refresh_network);
        QTest::qWait(6 * kHeartbeatMs);
        QVERIFY(socket()->isLogin);
        QCOMPARE(network.count(), 0);
    }

    // A payment sent before the service accepted the socket login is refused by it; the refusal
    // reaches the payment handling and a new login follows.
    void paymentBeforeLogin() {
        setScenario(QJsonObject{{"login_errcode", 1}});
        socket()->connectSocket();
        QTRY_VERIFY_WITH_TIMEOUT(sandboxSaw(QStringLiteral("action:1000")), kWaitMs);
        QTest::qWait(200);
        QVERIFY(!socket()->isLogin);
        QPointer<PayData> payData(new PayData());
        payData->setAuthCode(QStringLiteral("130000000000000099"));
        payData->setPayType(QStringLiteral("wx_pay"));
        payData->setAmount(QStringLiteral("3.00"));
        int fallbacks = 0;
        QVERIFY(socket()->sendRequest(payData, ACTION_MICROPAY, [&fallbacks] { ++fallbacks; }));
        QTRY_COMPARE_WITH_TIMEOUT(m_received.payments.size(), 1, kWaitMs);
        QCOMPARE(m_received.payments.first().status, 0);
        QCOMPARE(m_received.payments.first().message, QStringLiteral("请先登录"));
        QTRY_VERIFY_WITH_TIMEOUT(socket()->isLogin, kWaitMs);
        QCOMPARE(fallbacks, 0);
        delete payData.data();
    }

    // Three failed reconnect cycles switch to the timed retry with the notice poll; a later
    // connect ends both. The logout then stops every retry.
    void reconnectAndPoll() {
        connectAndLogin();
        setScenario(QJsonObject{{"refuse", true}});
        m_sandbox.control(QStringLiteral("ws"), QJsonObject{{"action", "drop"}});
        QTRY_VERIFY_WITH_TIMEOUT(socket()->isTimedReconnect(), kWaitMs);
        QCOMPARE(socket()->reconnectCount(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(polls() >= 2, kWaitMs);

        setScenario(QJsonObject{{"refuse", false}});
        QTRY_VERIFY_WITH_TIMEOUT(socket()->isLogin, kWaitMs);
        QVERIFY(!socket()->isTimedReconnect());
        QCOMPARE(socket()->reconnectCount(), 0);
        requestsDone(); // a notice request already on its way still arrives
        const int pollsBefore = polls();
        QTest::qWait(3 * kPollMs);
        QCOMPARE(polls(), pollsBefore);

        // Down again, in the timed retry; the logout stops retrying and polling.
        setScenario(QJsonObject{{"refuse", true}});
        m_sandbox.control(QStringLiteral("ws"), QJsonObject{{"action", "drop"}});
        QTRY_VERIFY_WITH_TIMEOUT(socket()->isTimedReconnect(), kWaitMs);
        setScenario(QJsonObject{{"refuse", false}});
        socket()->closeAndReconnect(false, false);
        socket()->stopPollTimer();
        requestsDone();
        const int pollsAtLogout = polls();
        QTest::qWait(4 * kTimedReconnectMs + kPollMs);
        QCOMPARE(socket()->socketState(), QAbstractSocket::UnconnectedState);
        QVERIFY(!socket()->isLogin);
        QCOMPARE(polls(), pollsAtLogout);
    }

    // A pushed notice goes to the trade logic and is acknowledged; pushed again while it is
    // remembered it is acknowledged but not handled again; after the sweep it is handled anew.
    void pushedNotice() {
        // Remembered while the repeat is pushed, however long that takes on a loaded machine;
        // the short window comes back for the sweep.
        setRememberMs(kLongRememberMs);
        const auto restore = qScopeGuard([] { setRememberMs(kRememberMs); });
        connectAndLogin();
        push(QJsonArray{9001, 9002});
        QTRY_COMPARE_WITH_TIMEOUT(m_received.batches.size(), 1, kWaitMs);
        QCOMPARE(m_received.batches.first(), (QList<qint64>{9001, 9002}));
        QTRY_COMPARE_WITH_TIMEOUT(acks().size(), 1, kWaitMs);
        QCOMPARE(acks().at(0).toObject().value(QStringLiteral("broadcastList")).toArray(),
                 (QJsonArray{9001, 9002}));

        push(QJsonArray{9001});
        QTRY_COMPARE_WITH_TIMEOUT(acks().size(), 2, kWaitMs);
        QCOMPARE(m_received.handled, (QList<qint64>{9001, 9002}));

        setRememberMs(kRememberMs);
        QTRY_VERIFY_WITH_TIMEOUT(cache()->broadcastTimes.isEmpty(), kRememberMs + 3 * kSweepMs);
        push(QJsonArray{9001});
        QTRY_COMPARE_WITH_TIMEOUT(m_received.handled.size(), 3, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(acks().size(), 3, kWaitMs);

        // An empty batch is neither handed over nor acknowledged: the batch pushed after it is
        // the next one handed over and acknowledged.
        sendEnvelope(ACTION_BROADCAST, QString(),
                     QJsonObject{{"taskId", 5}, {"broadcastList", QJsonArray()}});
        push(QJsonArray{9003});
        QTRY_COMPARE_WITH_TIMEOUT(m_received.batches.size(), 4, kWaitMs);
        QCOMPARE(m_received.batches.last(), QList<qint64>{9003});
        QTRY_COMPARE_WITH_TIMEOUT(acks().size(), 4, kWaitMs);
        QCOMPARE(acks().last().toObject().value(QStringLiteral("broadcastList")).toArray(), QJsonArray{9003});
    }

    // The service's forced logout: the data is echoed back, the program logs out and says why,
    // and the socket stays closed.
    void forcedLogout() {
        connectAndLogin();
        QVERIFY(m_sandbox.control(QStringLiteral("kick"), QJsonObject{{"username", "admin"}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        QTRY_COMPARE_WITH_TIMEOUT(m_received.logouts, QList<bool>{true}, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            shownText(QStringLiteral("您的账号已经在其他设备登录，当前设备自动退出登录")), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_sandbox.controlGet(QStringLiteral("state"))
                                      .value(QStringLiteral("kickEchoes"))
                                      .toArray()
                                      .size(),
                                  1, kWaitMs);
        QTest::qWait(5 * kReconnectMs);
        QCOMPARE(socket()->socketState(), QAbstractSocket::UnconnectedState);
        QVERIFY(!socket()->isLogin);
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
    }

private:
    static SocketAction* socket() { return SocketAction::getInstance(); }
    static CacheManage* cache() { return CacheManage::getInstance(); }

    // The HTTPS requests under way have reached the sandbox and been answered.
    static void requestsDone() { QThreadPool::globalInstance()->waitForDone(); }

    // Notice requests over HTTPS so far.
    int polls() { return m_sandbox.requests(QStringLiteral("/api/Order/getBroadcast")).size(); }

    // A new login result in the cache, with a fresh access token of the sandbox; false when the
    // sandbox gave none (the cache keeps what it had).
    bool logIn() {
        const QJsonObject data = loginData(m_sandbox.baseUrl(), "admin");
        if (data.value(QStringLiteral("accessToken")).toString().isEmpty())
            return false;
        LoginResult* result = new LoginResult();
        result->setAccessToken(data.value(QStringLiteral("accessToken")).toString());
        result->setRefreshToken(data.value(QStringLiteral("refreshToken")).toString());
        cache()->replaceLoginResult(result);
        return true;
    }

    void connectAndLogin() {
        socket()->connectSocket();
        QTRY_VERIFY_WITH_TIMEOUT(socket()->isLogin, kWaitMs);
    }

    void setScenario(const QJsonObject& ws) {
        QVERIFY(m_sandbox.control(QStringLiteral("scenario"), QJsonObject{{"ws", ws}})
                    .value(QStringLiteral("ok"))
                    .toBool());
    }

    void push(const QJsonArray& ids) {
        const QJsonObject answer = m_sandbox.control(
            QStringLiteral("push"), QJsonObject{{"count", ids.size()}, {"ids", ids}, {"via", "ws"}});
        QVERIFY(answer.value(QStringLiteral("ok")).toBool());
        QCOMPARE(answer.value(QStringLiteral("sockets")).toInt(), 1);
    }

    QJsonArray acks() {
        return m_sandbox.controlGet(QStringLiteral("state")).value(QStringLiteral("acks")).toArray();
    }

    // How long handled notice ids are remembered (read at every sweep).
    static void setRememberMs(int ms) {
        SocketTimings timings = SocketTimings::current();
        timings.rememberMs = ms;
        SocketTimings::set(timings);
    }

    int heartbeatsSent() { return m_sandbox.requests(QStringLiteral("heartbeat")).size(); }

    // The sandbox dropped a link at a heartbeat (the scenario's drop_after_unanswered).
    bool droppedAtHeartbeat() {
        for (const QJsonValue& entry : m_sandbox.requests(QStringLiteral("heartbeat")))
            if (entry.toObject().value(QStringLiteral("verdict")).toString() == QLatin1String("dropped"))
                return true;
        return false;
    }

    bool sandboxSaw(const QString& path) { return !m_sandbox.requests(path).isEmpty(); }

    // The envelope uuid of the last request of that kind the sandbox received.
    QString lastUuid(const QString& path) {
        const QJsonArray requests = m_sandbox.requests(path);
        return requests.isEmpty() ? QString()
                                  : requests.last().toObject().value(QStringLiteral("uuid")).toString();
    }

    // A signed envelope from the service, as it stands.
    void sendEnvelope(int action, const QString& uuid, const QJsonObject& data) {
        QVERIFY(m_sandbox
                    .control(QStringLiteral("ws"),
                             QJsonObject{{"action", "send"},
                                         {"envelope",
                                          QJsonObject{{"action", action}, {"uuid", uuid}, {"data", data}}}})
                    .value(QStringLiteral("ok"))
                    .toBool());
    }

    static PayData* newPayment(const QString& amount) {
        PayData* payData = new PayData();
        payData->setAuthCode(QStringLiteral("130000000000000099"));
        payData->setPayType(QStringLiteral("wx_pay"));
        payData->setAmount(amount);
        payData->setPayAmount(amount);
        payData->setUnDiscountAmount(amount);
        return payData;
    }

    static MessageDialog* visibleMessageDialog() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            MessageDialog* dialog = qobject_cast<MessageDialog*>(widget);
            if (dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    static bool toastShown(const QString& text) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (Toast* toast = qobject_cast<Toast*>(widget))
                if (toast->isVisible() && toast->text() == text)
                    return true;
        }
        return false;
    }

    static bool shownText(const QString& text) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            for (QLabel* label : widget->findChildren<QLabel*>())
                if (label->text() == text)
                    return true;
        }
        return false;
    }

    TempProgramDir m_programDir;
    SandboxProcess m_sandbox;
    Received m_received;
};

PELTO_SOCKET_TEST_MAIN(TestSocketAction)
#include "tst_socketaction.moc"
