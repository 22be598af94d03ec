#include "DateTimeUtil.h"
#include "EncryptUtil.h"
#include "RandomUtil.h"
#include "SandboxProcess.h"
#include "TempProgramDir.h"
#include "model/BroadcastListResult.h"
#include "model/HttpResult.h"
#include "model/LoginResult.h"
#include "model/PayData.h"
#include "model/SocketBaseData.h"
#include "service/CacheManage.h"
#include "service/CurlHeaderList.h"
#include "service/CurlHelper.h"
#include "service/GlobalConst.h"
#include "service/HttpAction.h"
#include "service/SocketAction.h"
#include "service/SocketTimings.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Shortened intervals: every wait below is a few of these.
constexpr int kHeartbeatMs = 400;
constexpr int kReconnectMs = 100;
constexpr int kTimedReconnectMs = 200;
constexpr int kPollMs = 250;
constexpr int kSweepMs = 200;
constexpr int kRememberMs = 1000;
constexpr int kWaitMs = 10000;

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

// What the socket client handed to the rest of the program.
struct Received {
    struct Payment {
        int status = 0;
        QString message;
        QString data;
        QPointer<PayData> payData;
    };
    QList<Payment> payments;
    QList<QList<long>> batches; // ids of every batch handed over
    QList<long> handled;        // ids the fake trade logic handled (not seen within the time)
    QList<bool> logouts;
};

} // namespace

// The websocket client against the sandbox's secure websocket.
class TestSocketAction : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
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
        SocketTimings::set(timings);

        socket()->setMicropayResultLink([this](HttpResult* result, QPointer<PayData> payData) {
            m_received.payments.append({result->status(), result->message(), result->data(), payData});
        });
        socket()->setBroadcastListLink([this](QPointer<BroadcastListResult> batch) {
            QList<long> ids;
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
        QVERIFY(m_sandbox.control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
        m_received = Received();
        cache()->broadcastTimes.clear();
        logIn();
        QVERIFY(cache()->loginResult);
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
    void heartbeatCountStartsAfreshOnReconnect() {
        connectAndLogin();
        setScenario(QJsonObject{{"heartbeat", "none"}});
        const int before = heartbeatsSent();
        QTRY_VERIFY_WITH_TIMEOUT(heartbeatsSent() >= before + 3, 6 * kHeartbeatMs);
        setScenario(QJsonObject{{"heartbeat", "text"}});
        QSignalSpy network(KvUiManage::getInstance(), &KvUiManage::refresh_network);
        QVERIFY(m_sandbox.control(QStringLiteral("ws"), QJsonObject{{"action", "drop"}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        QTRY_VERIFY_WITH_TIMEOUT(network.count() >= 2 && socket()->isLogin, kWaitMs);
        const int changes = network.count();
        QTest::qWait(3 * kHeartbeatMs);
        QVERIFY(socket()->isLogin);
        QCOMPARE(network.count(), changes);
    }

    void payment_data() {
        QTest::addColumn<QJsonObject>("scenario");
        QTest::addColumn<QString>("interruption");
        QTest::addColumn<int>("status"); // -99: the fallback runs; -98: neither answer nor fallback
        QTest::addColumn<QString>("message");
        QTest::newRow("answered") << QJsonObject() << QString() << 1 << QString();
        QTest::newRow("socket dropped before the answer")
            << QJsonObject{{"drop_on_request", true}} << QString() << -99 << QString();
        QTest::newRow("closed cleanly before the answer")
            << QJsonObject{{"ack", false}, {"answer", false}} << QStringLiteral("close") << -99 << QString();
        QTest::newRow("acknowledged, then dropped")
            << QJsonObject{{"answer", false}} << QStringLiteral("ack") << -98 << QString();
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
            // The service has the payment: a failure afterwards does not offer to pay again.
            QTRY_VERIFY_WITH_TIMEOUT(sandboxSaw(QStringLiteral("action:1007")), kWaitMs);
            QTest::qWait(300);
            m_sandbox.control(QStringLiteral("ws"), QJsonObject{{"action", "drop"}});
            QTRY_VERIFY_WITH_TIMEOUT(!socket()->isLogin, kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(socket()->isLogin, kWaitMs);
            QCOMPARE(fallbacks, 0);
            QVERIFY(m_received.payments.isEmpty());
        } else if (status == -99) {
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
        QCOMPARE(m_sandbox.requests(QStringLiteral("/api/User/refreshToken")).size(), 1);
        QCOMPARE(m_sandbox.requests(QStringLiteral("action:1000")).size(), 2);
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
        QTest::qWait(kPollMs); // a notice request already on its way may still arrive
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
        QTest::qWait(kPollMs);
        const int pollsAtLogout = polls();
        QTest::qWait(4 * kTimedReconnectMs + kPollMs);
        QCOMPARE(socket()->socketState(), QAbstractSocket::UnconnectedState);
        QVERIFY(!socket()->isLogin);
        QCOMPARE(polls(), pollsAtLogout);
    }

    // A pushed notice goes to the trade logic and is acknowledged; pushed again while it is
    // remembered it is acknowledged but not handled again; after the sweep it is handled anew.
    void pushedNotice() {
        connectAndLogin();
        push(QJsonArray{9001, 9002});
        QTRY_COMPARE_WITH_TIMEOUT(m_received.batches.size(), 1, kWaitMs);
        QCOMPARE(m_received.batches.first(), (QList<long>{9001, 9002}));
        QTRY_COMPARE_WITH_TIMEOUT(acks().size(), 1, kWaitMs);
        QCOMPARE(acks().at(0).toObject().value(QStringLiteral("broadcastList")).toArray(),
                 (QJsonArray{9001, 9002}));

        push(QJsonArray{9001});
        QTRY_COMPARE_WITH_TIMEOUT(acks().size(), 2, kWaitMs);
        QCOMPARE(m_received.handled, (QList<long>{9001, 9002}));

        QTRY_VERIFY_WITH_TIMEOUT(cache()->broadcastTimes.isEmpty(), kRememberMs + 3 * kSweepMs);
        push(QJsonArray{9001});
        QTRY_COMPARE_WITH_TIMEOUT(m_received.handled.size(), 3, kWaitMs);

        // An empty batch is neither handed over nor acknowledged.
        m_sandbox.control(
            QStringLiteral("ws"),
            QJsonObject{{"action", "send"},
                        {"envelope", QJsonObject{{"action", 2000},
                                                 {"data", QJsonObject{{"taskId", 5},
                                                                      {"broadcastList", QJsonArray()}}}}}});
        QTest::qWait(300);
        QCOMPARE(m_received.batches.size(), 3);
        QCOMPARE(acks().size(), 3);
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

    // Notice requests over HTTPS so far.
    int polls() { return m_sandbox.requests(QStringLiteral("/api/Order/getBroadcast")).size(); }

    // A new login result in the cache, with a fresh access token of the sandbox.
    void logIn() {
        const QJsonObject data = loginData(m_sandbox.baseUrl(), "admin");
        if (data.value(QStringLiteral("accessToken")).toString().isEmpty())
            return;
        LoginResult* result = new LoginResult();
        result->setAccessToken(data.value(QStringLiteral("accessToken")).toString());
        result->setRefreshToken(data.value(QStringLiteral("refreshToken")).toString());
        cache()->replaceLoginResult(result);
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

    int heartbeatsSent() { return m_sandbox.requests(QStringLiteral("heartbeat")).size(); }

    bool sandboxSaw(const QString& path) { return !m_sandbox.requests(path).isEmpty(); }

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

QTEST_MAIN(TestSocketAction)
#include "tst_socketaction.moc"
