#include "ProcessMemory.h"
#include "SandboxProcess.h"
#include "SocketBackendMain.h"
#include "TempProgramDir.h"
#include "service/WebSocketConnection.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTimer>

#include <memory>

namespace {

constexpr int kWaitMs = 20000;

// A connection and what it reported. A receiver may end it from inside a signal (deleteOn).
struct Client {
    std::unique_ptr<WebSocketConnection> socket = WebSocketConnection::create();
    QStringList received;
    int connected = 0;
    int disconnected = 0;
    QList<QAbstractSocket::SocketError> errors;
    QString deleteOn; // "connected", "text" or "disconnected": the receiver deletes the connection

    Client() {
        WebSocketConnection* s = socket.get();
        QObject::connect(s, &WebSocketConnection::connected, [this] {
            ++connected;
            endIf(QStringLiteral("connected"));
        });
        QObject::connect(s, &WebSocketConnection::disconnected, [this] {
            ++disconnected;
            endIf(QStringLiteral("disconnected"));
        });
        QObject::connect(s, &WebSocketConnection::textMessageReceived, [this](const QString& text) {
            // A large text is kept by its length alone: a stream of them is not held here.
            received << (text.size() > 4096 ? QStringLiteral("<%1 characters>").arg(text.size()) : text);
            endIf(QStringLiteral("text"));
        });
        QObject::connect(s, &WebSocketConnection::error,
                         [this](QAbstractSocket::SocketError code) { errors << code; });
    }

    void endIf(const QString& signal) {
        if (deleteOn == signal)
            socket.reset();
    }
};

QByteArray hex(const QByteArray& bytes) {
    return bytes.toHex();
}

// The f= list of the peer's /frames: each frame as "<first byte>:<payload>" in hexadecimal.
QByteArray frames(const QList<QPair<QByteArray, QByteArray>>& list) {
    QByteArrayList items;
    for (const auto& item : list)
        items << item.first + ':' + hex(item.second);
    return items.join(',');
}

QByteArray closePayload(int code, const QByteArray& reason = QByteArray()) {
    return QByteArray(1, char(code >> 8)) + char(code & 0xFF) + reason;
}

// Why the flood tests do not run on the Qt backend.
const char kQtHoldsTheThread[] =
    "Qt 5's QWebSocket does not return to the event loop while frames keep coming, "
    "and answers every ping (QtWebSocketConnection.h)";

const QByteArray kKosme = QByteArray::fromHex("cebae1bdb9cf83cebcceb5"); // "κόσμε"
const QByteArray kSurrogate = QByteArray::fromHex("eda080");             // U+D800, not UTF-8

} // namespace

// The websocket connection of the backend under test against a peer that breaks the rules on
// purpose (the sandbox's hostile port): floods, frames in the same read as the upgrade's reply,
// text that is not UTF-8, close frames of every kind, and receivers that delete the connection
// from inside its signals. A use after free fails the test under AddressSanitizer.
class TestHostilePeer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qInfo("websocket backend: %s",
              qPrintable(WebSocketConnection::backendName(WebSocketConnection::backend())));
        QVERIFY(m_programDir.isValid());
        QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
        const int port =
            m_sandbox.controlGet(QStringLiteral("state")).value("ports").toObject().value("hostile").toInt();
        QVERIFY(port > 0);
        m_base = "wss://localhost:" + QByteArray::number(port);
    }

    void init() { m_sandbox.control(QStringLiteral("requests"), QJsonObject(), "DELETE"); }

    void peerBreaksTheRules_data() {
        QTest::addColumn<QByteArray>("frameList");
        QTest::addColumn<bool>("early");
        QTest::addColumn<QStringList>("texts"); // what the client hands on, in order
        QTest::addColumn<int>("closeCode");     // what the client's close frame says; 0: none expected
        const QStringList none;
        using F = QList<QPair<QByteArray, QByteArray>>;

        // Frames in the same read as the 101 reply are the connection's first frames.
        QTest::newRow("frames with the upgrade's reply")
            << frames(F{{"81", "first"}, {"89", ""}, {"81", "second"}}) << true
            << QStringList{"first", "second"} << 0;
        QTest::newRow("fragments with pings between, with the upgrade's reply")
            << frames(F{{"01", "one "}, {"89", "are you there"}, {"00", "two "}, {"89", ""}, {"80", "three"}})
            << true << QStringList{"one two three"} << 0;
        QTest::newRow("a character split between fragments")
            << frames(F{{"01", kKosme.left(4)}, {"80", kKosme.mid(4)}}) << false
            << QStringList{QString::fromUtf8(kKosme)} << 0;
        QTest::newRow("U+0000 inside a text") << frames(F{{"81", QByteArray("a\0b\0", 4)}}) << false
                                              << QStringList{QString::fromUtf16(u"a\0b\0", 4)} << 0;
        // Text that is not UTF-8 fails the connection with 1007.
        QTest::newRow("not UTF-8") << frames(F{{"81", kKosme + kSurrogate + "edited"}}) << false << none
                                   << 1007;
        QTest::newRow("not UTF-8 in the last fragment")
            << frames(F{{"01", kKosme}, {"80", kSurrogate + "edited"}}) << false << none << 1007;
        QTest::newRow("not UTF-8 with the upgrade's reply")
            << frames(F{{"81", "fine"}, {"81", QByteArray::fromHex("ff")}}) << true << QStringList{"fine"}
            << 1007;
        QTest::newRow("a character cut off at the end")
            << frames(F{{"81", kKosme.left(3)}}) << false << none << 1007;
        QTest::newRow("not UTF-8 in a close reason")
            << frames(F{{"88", closePayload(1000, kSurrogate)}}) << false << none << 1007;
        // A close frame is answered with its code; an invalid one with 1002, never with a code
        // that must not be sent.
        QTest::newRow("close 1000 with a reason")
            << frames(F{{"88", closePayload(1000, "bye")}}) << false << none << 1000;
        QTest::newRow("close 3000") << frames(F{{"88", closePayload(3000)}}) << false << none << 3000;
        QTest::newRow("close 4999") << frames(F{{"88", closePayload(4999)}}) << false << none << 4999;
        QTest::newRow("close without a code") << frames(F{{"88", ""}}) << false << none << 1000;
        QTest::newRow("close of one byte")
            << frames(F{{"88", QByteArray(1, '\x03')}}) << false << none << 1002;
        for (int code : {0, 999, 1004, 1005, 1006, 1015, 1016, 1100, 2999, 5000})
            QTest::addRow("close %d", code) << frames(F{{"88", closePayload(code)}}) << false << none << 1002;
    }
    void peerBreaksTheRules() {
        QFETCH(QByteArray, frameList);
        QFETCH(bool, early);
        QFETCH(QStringList, texts);
        QFETCH(int, closeCode);
        Client client;
        open(&client, "/frames?f=" + frameList + (early ? "&early=1" : ""));
        QTRY_COMPARE_WITH_TIMEOUT(client.connected, 1, kWaitMs);
        if (closeCode == 0) {
            // The link goes on: what the client sends comes back.
            client.socket->sendTextMessage(QStringLiteral("after"));
            QTRY_COMPARE_WITH_TIMEOUT(client.received.size(), texts.size() + 1, kWaitMs);
            QCOMPARE(client.received, texts + QStringList{"after"});
            QVERIFY(client.errors.isEmpty());
            QCOMPARE(peer().value("texts").toArray().first().toString(), QStringLiteral("after"));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(client.disconnected, 1, kWaitMs);
        QCOMPARE(client.received, texts);
        QTRY_VERIFY_WITH_TIMEOUT(peer().value("ended").toBool(), kWaitMs);
        QCOMPARE(peer().value("closeCode").toInt(), closeCode);
        QCOMPARE(client.socket->state(), QAbstractSocket::UnconnectedState);
    }

    void receiverDeletesTheConnection_data() {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QByteArray>("path");
        const QByteArray twoTexts = "/frames?early=1&f=" + frames({{"81", "one"}, {"81", "two"}});
        QTest::newRow("on connected, frames waiting") << "connected" << twoTexts;
        QTest::newRow("on the first of two texts in one read") << "text" << twoTexts;
        QTest::newRow("on disconnected, after the peer's close")
            << "disconnected"
            << "/frames?early=1&f=" + frames({{"81", "one"}, {"88", closePayload(1000)}});
    }
    // The connection is gone when the signal returns: nothing more is handed on, and nothing
    // touches it afterwards.
    void receiverDeletesTheConnection() {
        QFETCH(QString, signal);
        QFETCH(QByteArray, path);
        Client client;
        client.deleteOn = signal;
        open(&client, path);
        QTRY_VERIFY_WITH_TIMEOUT(!client.socket, kWaitMs);
        QTest::qWait(300);
        QCOMPARE(client.received.size(), signal == QLatin1String("connected") ? 0 : 1);
        QVERIFY(client.connected == 1);
    }

    // A peer that sends empty pings as fast as the client reads them, and reads nothing itself:
    // the GUI thread goes on (a 100 ms timer keeps ticking), the process holds no more than 64 MB
    // more than before, and the link goes on (the latest ping of each read is answered).
    void pingFloodLeavesTheWindowResponsive() {
        if (WebSocketConnection::backend() == WebSocketConnection::Backend::Qt)
            QSKIP(kQtHoldsTheThread);
        const Watch watch = floodAndWatch("/flood?pings=3000000", QStringLiteral("flood over"));
        QVERIFY2(watch.longestGapMs < 2000, qPrintable(QString::number(watch.longestGapMs)));
        QVERIFY2(watch.growthBytes < 64 * 1024 * 1024, qPrintable(QString::number(watch.growthBytes)));
        QVERIFY(watch.gotLast);
    }

    // A peer that sends large texts as fast as the client reads them: each one is handed on,
    // and the GUI thread goes on between them.
    void largeTextStreamLeavesTheWindowResponsive() {
        if (WebSocketConnection::backend() == WebSocketConnection::Backend::Qt)
            QSKIP(kQtHoldsTheThread);
        const Watch watch = floodAndWatch("/texts?count=200&size=1000000", QStringLiteral("stream over"));
        QVERIFY(watch.gotLast);
        QCOMPARE(watch.texts, 201);
        QVERIFY2(watch.longestGapMs < 2000, qPrintable(QString::number(watch.longestGapMs)));
    }

    // A peer that reads nothing: what the client sends queues up to a bound, then the link is
    // reported broken as any failed link is.
    void unreadQueueIsBounded() {
        Client client;
        open(&client, "/no-read");
        QTRY_COMPARE_WITH_TIMEOUT(client.connected, 1, kWaitMs);
        const qint64 before = processmemory::residentBytes();
        const QString text(1000000, QLatin1Char('x'));
        int sent = 0;
        while (client.errors.isEmpty() && sent < 200) {
            client.socket->sendTextMessage(text);
            ++sent;
            QTest::qWait(5);
        }
        QVERIFY2(!client.errors.isEmpty(), "the queue grew without bound");
        QTRY_COMPARE_WITH_TIMEOUT(client.disconnected, 1, kWaitMs);
        QCOMPARE(client.socket->state(), QAbstractSocket::UnconnectedState);
        QVERIFY2(sent < 64, qPrintable(QString::number(sent)));
        QVERIFY(processmemory::residentBytes() - before < 128 * 1024 * 1024);
    }

private:
    struct Watch {
        qint64 longestGapMs = 0;
        qint64 growthBytes = 0;
        bool gotLast = false;
        int texts = 0;
    };

    // Opens path and watches a 100 ms timer and the process's memory until the text last
    // arrives or the link ends (from the open on: a connection may take in a whole flood before
    // it says it is connected).
    Watch floodAndWatch(const QByteArray& path, const QString& last) {
        Watch watch;
        Client client;
        QElapsedTimer sinceTick;
        const qint64 before = processmemory::residentBytes();
        qint64 highest = before;
        QTimer ticker;
        ticker.setInterval(100);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            watch.longestGapMs = qMax(watch.longestGapMs, sinceTick.restart());
            highest = qMax(highest, processmemory::residentBytes());
        });
        sinceTick.start();
        ticker.start();
        open(&client, path);
        const bool ended = QTest::qWaitFor(
            [&] { return client.received.contains(last) || client.disconnected > 0; }, 240000);
        Q_UNUSED(ended) // a flood that never ends shows in the figures
        ticker.stop();
        watch.longestGapMs = qMax(watch.longestGapMs, sinceTick.elapsed());
        watch.growthBytes = qMax(highest, processmemory::residentBytes()) - before;
        watch.gotLast = client.received.contains(last);
        watch.texts = client.received.size();
        qInfo("longest pause of the GUI thread %lld ms, memory grew %lld KiB, %d texts, last %s",
              watch.longestGapMs, watch.growthBytes / 1024, watch.texts, watch.gotLast ? "came" : "missing");
        return watch;
    }

    void open(Client* client, const QByteArray& path) {
        client->socket->open(QUrl(QString::fromLatin1(m_base + path)), QNetworkProxy(QNetworkProxy::NoProxy));
    }

    // The peer's account of the latest connection.
    QJsonObject peer() {
        const QJsonArray entries = m_sandbox.requests();
        for (int i = entries.size() - 1; i >= 0; --i) {
            const QJsonObject entry = entries.at(i).toObject();
            if (entry.value("channel").toString() == QLatin1String("hostile"))
                return entry;
        }
        return QJsonObject();
    }

    TempProgramDir m_programDir;
    SandboxProcess m_sandbox;
    QByteArray m_base;
};

PELTO_SOCKET_TEST_MAIN(TestHostilePeer)
#include "tst_hostilepeer.moc"
