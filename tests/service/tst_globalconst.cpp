#include "BuildSettings.h"
#include "TempProgramDir.h"
#include "model/GlobalConst.h"

#include <QUrl>
#include <QtTest>

namespace {

const QByteArray kCheckUpdatePath = "/api/Rest/checkUpdate";

} // namespace

// The service constants of the build, and the one seam through which tests point the client at
// a local service. The seam may be used once per process, so the test of it comes last.
class TestGlobalConst : public QObject {
    Q_OBJECT

private slots:
    void valuesOfTheBuild() {
        QCOMPARE(GlobalConst::APP_TYPE, QByteArray("pc_v3"));
        QCOMPARE(GlobalConst::VERSION_NAME, QByteArray("3.1.2"));
        QCOMPARE(GlobalConst::VERSION_CODE, 6);
        QCOMPARE(GlobalConst::AES_KEY, QByteArray(PELTO_AES_KEY));
        QCOMPARE(GlobalConst::AES_KEY.size(), 16);
        QCOMPARE(GlobalConst::SIGN_KEY, QByteArray(PELTO_SIGN_KEY));
        QCOMPARE(GlobalConst::SIGN_KEY.size(), 32);
        QCOMPARE(GlobalConst::THEME_COLOR, QColor(0x14, 0x7B, 0xD1));
        QCOMPARE(GlobalConst::EXTRA_CA, QStringLiteral(PELTO_EXTRA_CA));
        QCOMPARE(GlobalConst::BASE_URL, QByteArray("https://" PELTO_SERVICE_HOST));
        QVERIFY(!GlobalConst::BASE_URL.endsWith('/'));
    }

    void addressesOfTheBuild() {
        checkAddresses();
        const QUrl socket(QString::fromLatin1(GlobalConst::SOCKET_URL));
        QCOMPARE(socket.port(), PELTO_SOCKET_PORT);
    }

    void socketUrlFor_data() {
        QTest::addColumn<QByteArray>("serviceHost");
        QTest::addColumn<QByteArray>("socketUrl");
        QTest::newRow("host and port")
            << QByteArray("localhost:18443") << QByteArray("wss://localhost:10089");
        QTest::newRow("host alone") << QByteArray("pay.example.com")
                                    << QByteArray("wss://pay.example.com:10089");
        QTest::newRow("IPv4 and port") << QByteArray("127.0.0.1:443") << QByteArray("wss://127.0.0.1:10089");
        QTest::newRow("IPv6 and port") << QByteArray("[::1]:18443") << QByteArray("wss://[::1]:10089");
        QTest::newRow("IPv6 alone") << QByteArray("[::1]") << QByteArray("wss://[::1]:10089");
    }
    void socketUrlFor() {
        QFETCH(QByteArray, serviceHost);
        QFETCH(QByteArray, socketUrl);
        QCOMPARE(GlobalConst::socketUrlFor(serviceHost, 10089), socketUrl);
    }

    void malformedTestAddressesChangeNothing_data() {
        QTest::addColumn<QByteArray>("baseUrl");
        QTest::addColumn<QByteArray>("socketUrl");
        QTest::newRow("plain http") << QByteArray("http://localhost:1") << QByteArray("wss://localhost:2");
        QTest::newRow("trailing slash")
            << QByteArray("https://localhost:1/") << QByteArray("wss://localhost:2");
        QTest::newRow("base with path")
            << QByteArray("https://localhost:1/api") << QByteArray("wss://localhost:2");
        QTest::newRow("no host") << QByteArray("https://") << QByteArray("wss://localhost:2");
        QTest::newRow("socket with path")
            << QByteArray("https://localhost:1") << QByteArray("wss://localhost:2/ws");
        QTest::newRow("socket not secure")
            << QByteArray("https://localhost:1") << QByteArray("ws://localhost:2");
    }
    void malformedTestAddressesChangeNothing() {
        QFETCH(QByteArray, baseUrl);
        QFETCH(QByteArray, socketUrl);
        const QByteArray before = GlobalConst::BASE_URL;
        QVERIFY(!GlobalConst::setServiceAddressesForTesting(baseUrl, socketUrl));
        QCOMPARE(GlobalConst::BASE_URL, before);
    }

    // Must stay the last test: the seam works once per process.
    void testAddressesAreSetOnce() {
        QVERIFY(GlobalConst::setServiceAddressesForTesting("https://localhost:4431", "wss://localhost:4432"));
        QCOMPARE(GlobalConst::BASE_URL, QByteArray("https://localhost:4431"));
        QCOMPARE(GlobalConst::SOCKET_URL, QByteArray("wss://localhost:4432"));
        checkAddresses();

        QVERIFY(!GlobalConst::setServiceAddressesForTesting("https://localhost:1", "wss://localhost:2"));
        QCOMPARE(GlobalConst::BASE_URL, QByteArray("https://localhost:4431"));
        QCOMPARE(GlobalConst::CHECK_UPDATE_URL, QByteArray("https://localhost:4431/api/Rest/checkUpdate"));
        QCOMPARE(GlobalConst::SOCKET_URL, QByteArray("wss://localhost:4432"));
    }

private:
    // The check-update address is the base address with the path added exactly once, and the
    // websocket address is the same host at its root.
    static void checkAddresses() {
        QCOMPARE(GlobalConst::CHECK_UPDATE_URL, GlobalConst::BASE_URL + kCheckUpdatePath);
        QCOMPARE(GlobalConst::CHECK_UPDATE_URL.count(kCheckUpdatePath), 1);
        const QUrl base(QString::fromLatin1(GlobalConst::BASE_URL));
        const QUrl socket(QString::fromLatin1(GlobalConst::SOCKET_URL));
        QVERIFY(base.isValid());
        QVERIFY(socket.isValid());
        QCOMPARE(base.scheme(), QStringLiteral("https"));
        QCOMPARE(socket.scheme(), QStringLiteral("wss"));
        QCOMPARE(socket.host(), base.host());
        QVERIFY(socket.port() > 0);
        QVERIFY(socket.path().isEmpty());
        QVERIFY(!GlobalConst::SOCKET_URL.endsWith('/'));
    }

    TempProgramDir m_programDir;
};

QTEST_GUILESS_MAIN(TestGlobalConst)
#include "tst_globalconst.moc"
