#include "DateTimeUtil.h"
#include "LoadedLibraries.h"
#include "RandomUtil.h"
#include "SandboxProcess.h"
#include "Socks5Recorder.h"
#include "TempProgramDir.h"
#include "ThreadedListener.h"
#include "model/GlobalConst.h"
#include "service/CurlHeaderList.h"
#include "service/CurlHelper.h"
#include "service/CurlLibrary.h"
#include "service/HttpAction.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <thread>

Q_DECLARE_METATYPE(CurlProxy)

namespace {

const QByteArray kLoginPath = "/api/User/login";

QByteArray loginBody(const QByteArray& password) {
    return QByteArray(R"({"appAppid":"","password":")") + password +
           R"(","shopId":"200","username":"admin"})";
}

// The signed headers of a service request as the request layer writes them: the signature is the
// upper-case MD5 of the header values and the body in a fixed order, closed by the signing key.
void addSignedHeaders(CurlHeaderList* headers, const QByteArray& body, const QByteArray& token,
                      const QByteArray& signKey = GlobalConst::SIGN_KEY) {
    const QByteArray nonceStr = RandomUtil::getRandomString(16);
    const QByteArray timestamp = QByteArray::number(DateTimeUtil::getunixtime());
    const QByteArray uuid = RandomUtil::getUUid();
    const QByteArray signedText = "accessToken=" + token + "&appType=" + GlobalConst::APP_TYPE +
                                  "&appVersion=" + GlobalConst::VERSION_NAME + "&lang=zh-cn" +
                                  "&nonceStr=" + nonceStr + "&timestamp=" + timestamp + "&uuid=" + uuid +
                                  "&body=" + body + "&key=" + signKey;
    const QByteArray sign = QCryptographicHash::hash(signedText, QCryptographicHash::Md5).toHex().toUpper();
    const QList<QPair<QByteArray, QByteArray>> list{
        {"Connection", "keep-alive"},
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"accessToken", token},
        {"appType", GlobalConst::APP_TYPE},
        {"appVersion", GlobalConst::VERSION_NAME},
        {"lang", "zh-cn"},
        {"nonceStr", nonceStr},
        {"timestamp", timestamp},
        {"uuid", uuid},
        {"sign", sign},
        {"isCamel", "1"},
        {"user-agent", GlobalConst::APP_TYPE + '+' + GlobalConst::VERSION_NAME},
    };
    for (const auto& header : list)
        QVERIFY(headers->append(header.first, header.second));
}

struct Outcome {
    int code = -1;
    QByteArray response;
    QJsonObject reply; // the response as a JSON object, when it is one
};

Outcome signedPost(const QByteArray& url, const QByteArray& body, const QByteArray& token = QByteArray(),
                   const QByteArray& signKey = GlobalConst::SIGN_KEY, const CurlProxy& proxy = CurlProxy()) {
    CurlHeaderList headers;
    addSignedHeaders(&headers, body, token, signKey);
    std::string response;
    Outcome outcome;
    outcome.code = CurlHelper::post(url.toStdString(), body.toStdString(), &response, headers.list(), proxy);
    outcome.response = QByteArray::fromStdString(response);
    outcome.reply = QJsonDocument::fromJson(outcome.response).object();
    return outcome;
}

// The headers of a logged request as [name, value] pairs in the order they were sent.
QList<QPair<QString, QString>> headersOf(const QJsonObject& entry) {
    QList<QPair<QString, QString>> result;
    const QJsonArray headers = entry.value(QStringLiteral("headers")).toArray();
    for (const QJsonValue& header : headers) {
        const QJsonArray pair = header.toArray();
        result.append({pair.at(0).toString(), pair.at(1).toString()});
    }
    return result;
}

// The TLS connection of each logged request (see the sandbox's README).
QList<QJsonObject> tlsOf(SandboxProcess& sandbox, const QString& path) {
    QList<QJsonObject> connections;
    for (const QJsonValue& entry : sandbox.requests(path))
        connections << entry.toObject().value(QStringLiteral("tls")).toObject();
    return connections;
}

// A plain-HTTP server on a free loopback port that answers one request with a body of a given
// size, on its own thread, and counts how much of it the client took before it went away.
class BulkReplyServer : public ThreadedListener {
public:
    BulkReplyServer(qint64 bodyBytes, bool announceLength)
        : m_bodyBytes(bodyBytes), m_announceLength(announceLength) {}
    ~BulkReplyServer() override { wait(); }

    QByteArray url() const { return "http://127.0.0.1:" + QByteArray::number(port()) + "/api/bulk"; }
    // Bytes of the body handed to the connection; read after wait().
    qint64 bodyBytesSent() const { return m_sent; }

protected:
    void serve(QTcpServer& server) override {
        if (!server.waitForNewConnection(10000))
            return;
        QTcpSocket* client = server.nextPendingConnection();
        QByteArray request;
        while (!request.contains("\r\n\r\n") && client->waitForReadyRead(10000))
            request += client->readAll();
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        head += m_announceLength ? "Content-Length: " + QByteArray::number(m_bodyBytes) + "\r\n"
                                 : QByteArray("Connection: close\r\n");
        client->write(head + "\r\n");
        const QByteArray chunk(64 * 1024, ' ');
        while (m_sent < m_bodyBytes && client->state() == QAbstractSocket::ConnectedState) {
            if (client->write(chunk) != chunk.size())
                break;
            m_sent += chunk.size();
            while (client->bytesToWrite() > 0 && client->waitForBytesWritten(10000)) {
            }
            if (client->bytesToWrite() > 0)
                break;
        }
        client->disconnectFromHost();
    }

private:
    const qint64 m_bodyBytes;
    const bool m_announceLength;
    qint64 m_sent = 0;
};

// A loopback port with nobody listening on it.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

// The HTTPS transport against the sandbox service over real, verified TLS.
class TestCurlHelper : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_programDir.isValid());
        QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
        m_loginUrl = m_sandbox.baseUrl() + kLoginPath;
    }

    void init() {
        CurlHelper::setTimeoutForTesting(0);
        QVERIFY(m_sandbox.control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
    }

    // libcurl is opened by what first needs it (here a header list), not with the program or
    // the request layer; a transfer then works with it (every test below).
    void libcurlOpenedWhenFirstNeeded() {
#ifdef Q_OS_WIN
        const QString kCurlLibrary = QStringLiteral("libcurl.dll");
#else
        const QString kCurlLibrary = QStringLiteral("libcurl.so");
#endif
        HttpAction::getInstance();
        QVERIFY2(!loaded::library(kCurlLibrary), "libcurl was loaded before any transfer");
        CurlHeaderList headers;
        QVERIFY(headers.append("isCamel", "1"));
        QVERIFY(loaded::library(kCurlLibrary));
        QVERIFY(CurlHelper::globalInit());
        QVERIFY(CurlLibrary::loadError().isEmpty());
    }

    void signedRequests_data() {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("signKey");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << QByteArray("123456") << GlobalConst::SIGN_KEY << 1
                                  << QStringLiteral("登录成功");
        QTest::newRow("refused by the service")
            << QByteArray("654321") << GlobalConst::SIGN_KEY << 0 << QStringLiteral("账号或密码错误");
        QTest::newRow("signature refused") << QByteArray("123456") << QByteArray(32, 'x') << 0 << QString();
    }
    // A signed request is answered with the service's own reply, a refusal included; the empty
    // access token of nobody logged in reaches the service as a header with an empty value.
    void signedRequests() {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, signKey);
        QFETCH(int, status);
        QFETCH(QString, message);

        const Outcome outcome = signedPost(m_loginUrl, loginBody(password), QByteArray(), signKey);
        QCOMPARE(outcome.code, 0);
        QVERIFY2(!outcome.reply.isEmpty(), outcome.response.constData());
        QCOMPARE(outcome.reply.value(QStringLiteral("status")).toInt(-99), status);
        if (message.isEmpty())
            QVERIFY(!outcome.reply.value(QStringLiteral("message")).toString().isEmpty());
        else
            QCOMPARE(outcome.reply.value(QStringLiteral("message")).toString(), message);

        const QJsonArray log = m_sandbox.requests(QString::fromLatin1(kLoginPath));
        QCOMPARE(log.size(), 1);
        const auto sent = headersOf(log.at(0).toObject());
        QVERIFY2(sent.contains({QStringLiteral("accessToken"), QString()}), "no empty accessToken header");
        // our headers went out in the order they were listed
        const QStringList order{"accessToken", "appType", "appVersion", "lang",    "nonceStr",
                                "timestamp",   "uuid",    "sign",       "isCamel", "user-agent"};
        int next = 0;
        for (const auto& header : sent) {
            if (next < order.size() && header.first == order.at(next))
                ++next;
        }
        QCOMPARE(next, order.size());
    }

    // A logged-in request carries its access token, and the service checks it.
    void accessTokenReachesService() {
        const Outcome login = signedPost(m_loginUrl, loginBody("123456"));
        QCOMPARE(login.reply.value(QStringLiteral("status")).toInt(), 1);
        const QJsonObject data = login.reply.value(QStringLiteral("data")).toObject();
        const QByteArray token = data.value(QStringLiteral("accessToken")).toString().toLatin1();
        QVERIFY(!token.isEmpty());

        const QByteArray url = m_sandbox.baseUrl() + "/api/Staff/userList";
        const QByteArray body = R"({"getTime":)" + QByteArray::number(DateTimeUtil::getunixtime()) + '}';
        const Outcome staff = signedPost(url, body, token);
        QCOMPARE(staff.reply.value(QStringLiteral("status")).toInt(), 1);
        QVERIFY(!staff.reply.value(QStringLiteral("data"))
                     .toObject()
                     .value(QStringLiteral("userList"))
                     .toArray()
                     .isEmpty());
        QCOMPARE(signedPost(url, body).reply.value(QStringLiteral("status")).toInt(), -2);
    }

    void transferOutcomes_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bodyStart"); // empty: no body at all

        const auto fault = [](const char* kind) {
            return QJsonObject{{"path", QString::fromLatin1(kLoginPath)}, {"kind", kind}, {"times", 1}};
        };
        QJsonObject slow = fault("delay");
        slow.insert(QStringLiteral("delay_ms"), 3000);
        QJsonObject html = fault("html");
        html.insert(QStringLiteral("http_status"), 502);

        QTest::newRow("empty reply") << "sandbox" << fault("empty") << 0 << 0 << "No error" << QByteArray();
        QTest::newRow("HTML error page") << "sandbox" << html << 0 << 0 << "No error" << QByteArray("<");
        QTest::newRow("connection dropped")
            << "sandbox" << fault("drop") << 0 << int(CURLE_GOT_NOTHING)
            << "Server returned nothing (no headers, no data)" << QByteArray();
        QTest::newRow("connection refused")
            << "closed port" << QJsonObject() << 0 << int(CURLE_COULDNT_CONNECT)
            << "Couldn't connect to server" << QByteArray();
        QTest::newRow("no answer in time") << "sandbox" << slow << 500 << int(CURLE_OPERATION_TIMEDOUT)
                                           << "Timeout was reached" << QByteArray();
        QTest::newRow("silent server") << "silent" << QJsonObject() << 500 << int(CURLE_OPERATION_TIMEDOUT)
                                       << "Timeout was reached" << QByteArray();
    }
    // What reaches the caller for each way a transfer can end: the HTTP status is not looked at,
    // the body alone is handed back, and a failure gives libcurl's code and text.
    void transferOutcomes() {
        QFETCH(QString, server);
        QFETCH(QJsonObject, fault);
        QFETCH(int, timeoutMs);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QByteArray, bodyStart);

        if (!fault.isEmpty())
            QVERIFY(m_sandbox.control(QStringLiteral("fault"), fault).value(QStringLiteral("ok")).toBool());
        CurlHelper::setTimeoutForTesting(timeoutMs);
        QTcpServer silent; // listens, never answers
        QByteArray url = m_loginUrl;
        if (server == QLatin1String("closed port")) {
            url = "https://localhost:" + QByteArray::number(closedPort()) + kLoginPath;
        } else if (server == QLatin1String("silent")) {
            QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
            url = "https://127.0.0.1:" + QByteArray::number(silent.serverPort()) + kLoginPath;
        }

        const Outcome outcome = signedPost(url, loginBody("123456"));
        QCOMPARE(outcome.code, code);
        QCOMPARE(CurlHelper::errorText(outcome.code), text);
        if (bodyStart.isEmpty())
            QCOMPARE(outcome.response, QByteArray());
        else
            QVERIFY2(outcome.response.startsWith(bodyStart), outcome.response.constData());
    }

    void untrustedPeersAreRefused_data() {
        QTest::addColumn<bool>("otherCa");
        QTest::addColumn<QByteArray>("host");
        QTest::newRow("certificate from an unknown CA") << true << QByteArray("localhost");
        QTest::newRow("host name not in the certificate") << false << QByteArray("127.0.0.2");
    }
    // No request reaches a server whose certificate does not verify, by POST or by GET.
    void untrustedPeersAreRefused() {
        QFETCH(bool, otherCa);
        QFETCH(QByteArray, host);

        QTemporaryDir caDir;
        QVERIFY(caDir.isValid());
        if (otherCa)
            QVERIFY(SandboxProcess::makeCa(caDir.path()));
        const QStringList args = host == "localhost"
                                     ? QStringList()
                                     : QStringList{QStringLiteral("--bind"), QString::fromLatin1(host)};
        SandboxProcess other(args, otherCa ? caDir.path() : QString());
        QVERIFY2(other.start(), qPrintable(other.errorString()));
        const QByteArray base = "https://" + host + ':' + QByteArray::number(other.httpsPort());

        const Outcome posted = signedPost(base + kLoginPath, loginBody("123456"));
        QCOMPARE(posted.code, int(CURLE_PEER_FAILED_VERIFICATION));
        QCOMPARE(posted.response, QByteArray());

        std::string page;
        QCOMPARE(CurlHelper::get((base + "/").toStdString(), &page, std::string(), std::string()),
                 int(CURLE_PEER_FAILED_VERIFICATION));
        QVERIFY(page.empty());
        QCOMPARE(other.requests().size(), 0);
    }

    // A GET fetches a page over verified TLS and hands back its body, whatever its HTTP status.
    void getFetchesPage() {
        std::string page;
        QCOMPARE(CurlHelper::get((m_sandbox.baseUrl() + "/no-such-page").toStdString(), &page, std::string(),
                                 std::string()),
                 0);
        QVERIFY2(QByteArray::fromStdString(page).startsWith("<"), page.c_str());
    }

    void savedProxy_data() {
        QTest::addColumn<bool>("isOpen");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<CurlProxy>("expected");
        QTest::newRow("switched off, old strings kept") << false << QStringLiteral("bob") << CurlProxy();
        QTest::newRow("no user name, password saved") << true << QString() << CurlProxy{"proxy.lan:1080", ""};
        QTest::newRow("user name and password")
            << true << QStringLiteral("bob") << CurlProxy{"proxy.lan:1080", "bob:secret"};
    }
    void savedProxy() {
        QFETCH(bool, isOpen);
        QFETCH(QString, userName);
        QFETCH(CurlProxy, expected);
        const CurlProxy proxy = CurlProxy::fromSaved(isOpen, userName, "proxy.lan:1080", "bob:secret");
        QCOMPARE(proxy.address, expected.address);
        QCOMPARE(proxy.userPwd, expected.userPwd);
    }

    void throughSocks5Proxy_data() {
        QTest::addColumn<bool>("post");
        QTest::addColumn<QByteArray>("userPwd");
        QTest::newRow("POST without credentials") << true << QByteArray();
        QTest::newRow("POST with credentials") << true << QByteArray("bob:s3cret");
        QTest::newRow("GET without credentials") << false << QByteArray();
        QTest::newRow("GET with credentials") << false << QByteArray("bob:s3cret");
    }
    // Both transfers go through a SOCKS5 proxy, resolve the host themselves, send the credentials
    // only when there are some, and still verify the service's certificate through the tunnel.
    void throughSocks5Proxy() {
        QFETCH(bool, post);
        QFETCH(QByteArray, userPwd);

        Socks5Recorder socks(quint16(m_sandbox.httpsPort()));
        QVERIFY(socks.startListening());
        const std::string address = "127.0.0.1:" + std::to_string(socks.port());
        if (post) {
            const CurlProxy proxy{address, userPwd.toStdString()};
            const Outcome outcome =
                signedPost(m_loginUrl, loginBody("123456"), QByteArray(), GlobalConst::SIGN_KEY, proxy);
            QCOMPARE(outcome.code, 0);
            QCOMPARE(outcome.reply.value(QStringLiteral("status")).toInt(), 1);
        } else {
            std::string page;
            QCOMPARE(CurlHelper::get((m_sandbox.baseUrl() + "/").toStdString(), &page, address,
                                     userPwd.toStdString()),
                     0);
            QVERIFY(!page.empty());
        }
        QVERIFY(socks.waitRelayed(10000));
        const Socks5Recorder::Record record = socks.record();
        QVERIFY2(record.addressType == 1 || record.addressType == 4, "the host name was left to the proxy");
        QCOMPARE(int(record.port), m_sandbox.httpsPort());
        QCOMPARE(record.user + ':' + record.password, userPwd.isEmpty() ? QByteArray(":") : userPwd);
        QCOMPARE(record.methods.contains('\x02'), !userPwd.isEmpty());
    }

    // Consecutive requests go out on one kept-alive connection: two requests, at most one TLS
    // handshake (none when an earlier one left the connection open).
    void consecutiveRequestsShareOneConnection() {
        QCOMPARE(signedPost(m_loginUrl, loginBody("123456")).code, 0);
        QCOMPARE(signedPost(m_loginUrl, loginBody("123456")).code, 0);
        const QList<QJsonObject> tls = tlsOf(m_sandbox, QString::fromLatin1(kLoginPath));
        QCOMPARE(tls.size(), 2);
        QCOMPARE(tls[1].value("connection"), tls[0].value("connection"));
        QCOMPARE(tls[1].value("new").toBool(), false);
    }

    // A transfer that finds the warm connection busy opens another, which resumes the TLS session
    // of the first instead of a full handshake.
    void newConnectionsResumeTheSession() {
        SandboxProcess fresh; // no connection to it is open yet
        QVERIFY2(fresh.start(), qPrintable(fresh.errorString()));
        const QByteArray url = fresh.baseUrl() + kLoginPath;
        QCOMPARE(signedPost(url, loginBody("123456")).code, 0);
        // Neither is answered before both have arrived: whichever comes second finds the warm
        // connection busy.
        const QString path = QString::fromLatin1(kLoginPath);
        QVERIFY(fresh
                    .control(QStringLiteral("fault"),
                             {{"path", path}, {"kind", "delay"}, {"hold", true}, {"times", 0}})
                    .value("ok")
                    .toBool());
        int codes[2] = {-1, -1};
        std::thread first([&] { codes[0] = signedPost(url, loginBody("123456")).code; });
        std::thread second([&] { codes[1] = signedPost(url, loginBody("123456")).code; });
        const bool bothArrived = QTest::qWaitFor([&] { return fresh.requests(path).size() == 3; }, 30000);
        fresh.control(QStringLiteral("release"), {{"path", path}});
        first.join();
        second.join();
        QVERIFY(bothArrived);
        QCOMPARE(codes[0], 0);
        QCOMPARE(codes[1], 0);
        const QList<QJsonObject> tls = tlsOf(fresh, QString::fromLatin1(kLoginPath));
        QCOMPARE(tls.size(), 3);
        QCOMPARE(tls[0].value("new").toBool(), true);
        QCOMPARE(tls[0].value("resumed").toBool(), false);
        int newOnes = 0;
        for (int i = 1; i < 3; ++i) {
            if (tls[i].value("new").toBool()) {
                ++newOnes;
                QCOMPARE(tls[i].value("resumed").toBool(), true);
            } else {
                QCOMPARE(tls[i].value("connection"), tls[0].value("connection"));
            }
        }
        QCOMPARE(newOnes, 1);
    }

    // A request whose reused connection dies after it went out is not repeated on a new one: the
    // service may have acted on it (here it did), so the caller gets "nothing received".
    void deadReusedConnectionIsNotRetried() {
        QCOMPARE(signedPost(m_loginUrl, loginBody("123456")).code, 0);
        QVERIFY(m_sandbox
                    .control(QStringLiteral("fault"),
                             {{"path", QString::fromLatin1(kLoginPath)}, {"kind", "drop"}, {"process", true}})
                    .value("ok")
                    .toBool());
        const Outcome dropped = signedPost(m_loginUrl, loginBody("123456"));
        QCOMPARE(dropped.code, int(CURLE_GOT_NOTHING));
        QCOMPARE(dropped.response, QByteArray());
        const QList<QJsonObject> tls = tlsOf(m_sandbox, QString::fromLatin1(kLoginPath));
        QCOMPARE(tls.size(), 2);
        QCOMPARE(tls[1].value("new").toBool(), false);
        QCOMPARE(signedPost(m_loginUrl, loginBody("123456")).code, 0);
    }

    // Warm connections and cached TLS sessions verify as strictly as new ones: a server that
    // takes over the port with a certificate of another CA gets nothing.
    void changedCertificateIsRefused() {
        QTemporaryDir otherCa;
        QVERIFY(otherCa.isValid());
        QVERIFY(SandboxProcess::makeCa(otherCa.path()));
        int port = 0;
        {
            SandboxProcess trusted;
            QVERIFY2(trusted.start(), qPrintable(trusted.errorString()));
            port = trusted.httpsPort();
            const QByteArray url = trusted.baseUrl() + kLoginPath;
            QCOMPARE(signedPost(url, loginBody("123456")).code, 0);
            QCOMPARE(signedPost(url, loginBody("123456")).code, 0);
        }
        SandboxProcess impostor({QStringLiteral("--port"), QString::number(port)}, otherCa.path());
        QVERIFY2(impostor.start(), qPrintable(impostor.errorString()));
        QCOMPARE(impostor.httpsPort(), port);
        const Outcome refused = signedPost(impostor.baseUrl() + kLoginPath, loginBody("123456"));
        QCOMPARE(refused.code, int(CURLE_PEER_FAILED_VERIFICATION));
        QCOMPARE(refused.response, QByteArray());
        QCOMPARE(impostor.requests().size(), 0);
    }

    void oversizedRepliesAreCutOff_data() {
        QTest::addColumn<bool>("announceLength");
        QTest::newRow("length announced") << true;
        QTest::newRow("length unknown") << false;
    }
    // A 64 MiB reply is never taken whole: the transfer stops at the cap, with nothing in the
    // buffer, whether the server announces the size or not.
    void oversizedRepliesAreCutOff() {
        QFETCH(bool, announceLength);
        const qint64 size = 64 * 1024 * 1024;
        BulkReplyServer server(size, announceLength);
        QVERIFY(server.startListening());
        std::string response;
        CurlHeaderList headers;
        QVERIFY(headers.append("Content-Type", "application/json"));
        const int code = CurlHelper::post(server.url().toStdString(), "{}", &response, headers.list());
        QVERIFY(server.wait(20000));
        QCOMPARE(code, int(CURLE_FILESIZE_EXCEEDED));
        QVERIFY(response.empty());
        QVERIFY2(server.bodyBytesSent() < size, QByteArray::number(server.bodyBytesSent()).constData());
    }

    // The cap applies to every reply: lowered, an ordinary reply over TLS is cut off.
    void capAppliesToServiceReplies() {
        CurlHelper::setMaxReplyBytesForTesting(64);
        const Outcome outcome = signedPost(m_loginUrl, loginBody("123456"));
        CurlHelper::setMaxReplyBytesForTesting(0);
        QCOMPARE(outcome.code, int(CURLE_FILESIZE_EXCEEDED));
        QCOMPARE(outcome.response, QByteArray());
        QCOMPARE(CurlHelper::maxReplyBytes(), CurlHelper::MAX_REPLY_BYTES);
        QCOMPARE(signedPost(m_loginUrl, loginBody("123456")).code, 0);
    }

    void headerLines_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("line"); // empty: refused
        QTest::newRow("value") << QByteArray("appType") << QByteArray("pc_v3") << QByteArray("appType:pc_v3");
        QTest::newRow("empty value") << QByteArray("accessToken") << QByteArray()
                                     << QByteArray("accessToken;");
        QTest::newRow("line break in value")
            << QByteArray("accessToken") << QByteArray("a\r\nsign:x") << QByteArray();
        QTest::newRow("NUL in value") << QByteArray("accessToken") << QByteArray("a\0b", 3) << QByteArray();
        QTest::newRow("colon in name") << QByteArray("a:b") << QByteArray("1") << QByteArray();
        QTest::newRow("empty name") << QByteArray() << QByteArray("1") << QByteArray();
    }
    // Header lines as libcurl gets them; text with a line break never makes a header of its own.
    void headerLines() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, line);
        CurlHeaderList headers;
        QCOMPARE(headers.append(name, value), !line.isEmpty());
        QCOMPARE(headers.lines(), line.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{line});
    }

private:
    TempProgramDir m_programDir;
    SandboxProcess m_sandbox;
    QByteArray m_loginUrl;
};

QTEST_GUILESS_MAIN(TestCurlHelper)
#include "tst_curlhelper.moc"
