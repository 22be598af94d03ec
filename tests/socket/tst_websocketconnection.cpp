#include "SandboxProcess.h"
#include "SocketBackendMain.h"
#include "TempProgramDir.h"
#include "service/WebSocketConnection.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kWaitMs = 15000;

// A connection and what it reported.
struct Client {
    std::unique_ptr<WebSocketConnection> socket = WebSocketConnection::create();
    QStringList received;
    int connected = 0;
    int disconnected = 0;
    QList<QAbstractSocket::SocketError> errors;

    Client() {
        QObject::connect(socket.get(), &WebSocketConnection::connected, [this] { ++connected; });
        QObject::connect(socket.get(), &WebSocketConnection::disconnected, [this] { ++disconnected; });
        QObject::connect(socket.get(), &WebSocketConnection::textMessageReceived,
                         [this](const QString& text) { received << text; });
        QObject::connect(socket.get(), &WebSocketConnection::error,
                         [this](QAbstractSocket::SocketError code) { errors << code; });
    }

    void open(const QByteArray& url) {
        socket->open(QUrl(QString::fromLatin1(url)), QNetworkProxy(QNetworkProxy::NoProxy));
    }
};

// A text of size bytes in UTF-8, Chinese and ASCII mixed.
QString textOfSize(int size) {
    const QString unit = QStringLiteral("收款a"); // 7 bytes
    QString text = unit.repeated(size / 7);
    text += QString(size % 7, QLatin1Char('z'));
    return text;
}

} // namespace

// The websocket connection of the backend under test against the sandbox's secure websocket:
// messages of every size both ways, frames the server writes in unusual ways, and every way a
// link ends.
class TestWebSocketConnection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qInfo("websocket backend: %s",
              qPrintable(WebSocketConnection::backendName(WebSocketConnection::backend())));
        QVERIFY(m_programDir.isValid());
        QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    }

    void cleanup() { m_sandbox.control(QStringLiteral("reset")); }

    void textBothWays_data() {
        QTest::addColumn<int>("size");
        // 125/126 and 65535/65536 are where a frame's length takes more bytes.
        for (int size : {0, 9, 125, 126, 127, 65535, 65536, 300000})
            QTest::addRow("%d bytes", size) << size;
    }
    // What the client sends arrives whole at the service, and what the service sends arrives
    // whole at the client.
    void textBothWays() {
        QFETCH(int, size);
        Client client;
        connectClient(&client);
        const QString text = textOfSize(size);
        QCOMPARE(text.toUtf8().size(), size);
        client.socket->sendTextMessage(text);
        QJsonObject logged;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QJsonArray texts = m_sandbox.requests(QStringLiteral("text"));
                logged = texts.isEmpty() ? QJsonObject() : texts.last().toObject();
                return !logged.isEmpty();
            },
            kWaitMs));
        QCOMPARE(logged.value(QStringLiteral("length")).toInt(), text.size());
        QCOMPARE(logged.value(QStringLiteral("sha256")).toString().toLatin1(),
                 QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());

        QVERIFY(m_sandbox.control(QStringLiteral("ws"), QJsonObject{{"action", "send"}, {"text", text}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        QTRY_COMPARE_WITH_TIMEOUT(client.received.size(), 1, kWaitMs);
        QVERIFY(client.received.first() == text);
        QVERIFY(client.errors.isEmpty());
        QCOMPARE(client.socket->state(), QAbstractSocket::ConnectedState);
    }

    void framesWrittenByHand_data() {
        QTest::addColumn<int>("fragment");
        QTest::addColumn<bool>("ping");
        QTest::addColumn<bool>("split");
        QTest::newRow("one frame read in two pieces") << 0 << false << true;
        QTest::newRow("fragments with pings between") << 1000 << true << false;
        QTest::newRow("fragments and pings, each read in two pieces") << 300 << true << true;
    }
    // A message in fragments, with pings between them, and frames whose header arrives in two
    // reads, is one message; the link goes on afterwards.
    void framesWrittenByHand() {
        QFETCH(int, fragment);
        QFETCH(bool, ping);
        QFETCH(bool, split);
        Client client;
        connectClient(&client);
        const QString text = textOfSize(4000);
        QVERIFY(m_sandbox
                    .control(QStringLiteral("ws"), QJsonObject{{"action", "frames"},
                                                               {"text", text},
                                                               {"fragment", fragment},
                                                               {"ping", ping},
                                                               {"split", split}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        QTRY_COMPARE_WITH_TIMEOUT(client.received.size(), 1, kWaitMs);
        QVERIFY(client.received.first() == text);
        client.socket->sendTextMessage(QStringLiteral("heartbeat"));
        QTRY_COMPARE_WITH_TIMEOUT(client.received.size(), 2, kWaitMs);
        QCOMPARE(client.received.last(), QStringLiteral("heartbeat"));
        QVERIFY(client.errors.isEmpty());
    }

    // The server's close ends the link without an error; a dropped link reports one; either
    // way disconnected comes once and the connection can open again.
    void serverEndsTheLink_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("reportsError");
        QTest::newRow("close") << QStringLiteral("close") << false;
        QTest::newRow("drop") << QStringLiteral("drop") << true;
    }
    void serverEndsTheLink() {
        QFETCH(QString, action);
        QFETCH(bool, reportsError);
        Client client;
        connectClient(&client);
        m_sandbox.control(QStringLiteral("ws"), QJsonObject{{"action", action}});
        QTRY_COMPARE_WITH_TIMEOUT(client.disconnected, 1, kWaitMs);
        QCOMPARE(client.socket->state(), QAbstractSocket::UnconnectedState);
        if (reportsError)
            QVERIFY(!client.errors.isEmpty());
        QTest::qWait(200);
        QCOMPARE(client.disconnected, 1);
        connectClient(&client);
        QCOMPARE(client.connected, 2);
    }

    // The client's close: the closing handshake, then disconnected, and the service sees the
    // socket gone.
    void clientCloses() {
        Client client;
        connectClient(&client);
        client.socket->close();
        QTRY_COMPARE_WITH_TIMEOUT(client.disconnected, 1, kWaitMs);
        QVERIFY(client.errors.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!m_sandbox.requests(QStringLiteral("disconnect")).isEmpty(), kWaitMs);
    }

    // Abandoned while connecting: it never connects nor reports an error (Qt's backend may still
    // say disconnected), and the next open works.
    void abortWhileConnecting() {
        Client client;
        client.open(m_sandbox.socketUrl());
        QCOMPARE(client.socket->state(), QAbstractSocket::ConnectingState);
        client.socket->abort();
        QCOMPARE(client.socket->state(), QAbstractSocket::UnconnectedState);
        QTest::qWait(500);
        QCOMPARE(client.connected, 0);
        QVERIFY(client.errors.isEmpty());
        connectClient(&client);
        QCOMPARE(client.connected, 1);
    }

    // A service whose certificate comes from a CA that neither the system nor the build trusts
    // is refused at the handshake.
    void untrustedCertificateIsRefused() {
        QTemporaryDir caDir;
        QVERIFY(caDir.isValid());
        QVERIFY(SandboxProcess::makeCa(caDir.path()));
        SandboxProcess stranger(QStringList(), caDir.path());
        QVERIFY2(stranger.start(), qPrintable(stranger.errorString()));
        Client client;
        client.open(stranger.socketUrl());
        QTRY_VERIFY_WITH_TIMEOUT(!client.errors.isEmpty(), kWaitMs);
        QCOMPARE(client.errors.first(), QAbstractSocket::SslHandshakeFailedError);
        QCOMPARE(client.connected, 0);
        QCOMPARE(client.socket->state(), QAbstractSocket::UnconnectedState);
        QVERIFY(stranger.requests(QStringLiteral("connect")).isEmpty());
    }

private:
    void connectClient(Client* client) {
        const int before = client->connected;
        client->open(m_sandbox.socketUrl());
        QTRY_COMPARE_WITH_TIMEOUT(client->connected, before + 1, kWaitMs);
        QCOMPARE(client->socket->state(), QAbstractSocket::ConnectedState);
    }

    TempProgramDir m_programDir;
    SandboxProcess m_sandbox;
};

PELTO_SOCKET_TEST_MAIN(TestWebSocketConnection)
#include "tst_websocketconnection.moc"
