#include "LocalWebServer.h"
#include "PixmapUtil.h"
#include "SandboxProcess.h"
#include "Socks5Recorder.h"
#include "TempProgramDir.h"

#include <QBuffer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QtTest>

#include <memory>

class TestLoadUrl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { m_dir = std::make_unique<TempProgramDir>(); }
    void cleanup();

    void loadsPicture();
    void loadsThroughTheGivenProxy();
    void failuresGiveNullPicture_data();
    void failuresGiveNullPicture();
    void silentServerTimesOut();
    void emptyCallbackStartsNothing();
    void untrustedCertificateGivesNullPicture();

private:
    struct Result {
        int calls = 0;
        QPixmap pixmap;
    };
    // Loads url and waits for the callback; then waits a little more to see it is not called twice.
    std::shared_ptr<Result> load(const QString& url) {
        auto result = std::make_shared<Result>();
        PixmapUtil::loadUrl(url, [result](QPixmap pixmap) {
            ++result->calls;
            result->pixmap = pixmap;
        });
        if (result->calls != 0)
            qWarning("callback ran before the event loop");
        if (!QTest::qWaitFor([&]() { return result->calls > 0; }, 10000))
            qWarning("no callback within 10 s");
        QTest::qWait(30);
        return result;
    }

    QByteArray m_png;
    std::unique_ptr<TempProgramDir> m_dir;
};

void TestLoadUrl::initTestCase() {
    QImage logo(12, 8, QImage::Format_ARGB32);
    logo.fill(Qt::darkGreen);
    QBuffer buffer(&m_png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(logo.save(&buffer, "PNG"));
}

void TestLoadUrl::cleanup() {
    PixmapUtil::setLoadUrlTimeout(0);
    m_dir.reset();
}

void TestLoadUrl::loadsPicture() {
    LocalWebServer server;
    server.png = m_png;
    QVERIFY(server.start());
    const auto result = load(server.url(QStringLiteral("/logo.png")));
    QCOMPARE(result->calls, 1);
    QCOMPARE(result->pixmap.size(), QSize(12, 8));
}

// With a proxy given, the picture comes through it: the host name below resolves nowhere but at
// the proxy, which relays to the local server.
void TestLoadUrl::loadsThroughTheGivenProxy() {
    LocalWebServer server;
    server.png = m_png;
    QVERIFY(server.start());
    Socks5Recorder socks(server.serverPort());
    QVERIFY(socks.startListening());
    PixmapUtil::setProxy(
        QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), socks.port()));
    const auto result =
        load(QStringLiteral("http://logo.pelto.invalid:%1/logo.png").arg(server.serverPort()));
    PixmapUtil::setProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
    QVERIFY(socks.wait(10000));
    QCOMPARE(result->calls, 1);
    QCOMPARE(result->pixmap.size(), QSize(12, 8));
    QVERIFY(socks.record().relayed);
    QCOMPARE(socks.record().address, QByteArray("logo.pelto.invalid"));
}

void TestLoadUrl::failuresGiveNullPicture_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("HTTP error status with a picture body") << "/missing";
    QTest::newRow("not a picture") << "/text";
    QTest::newRow("refused connection") << "refused";
    QTest::newRow("not a web address") << "file:///etc/hostname";
    QTest::newRow("no address") << "";
    QTest::newRow("garbage") << "http://";
}

void TestLoadUrl::failuresGiveNullPicture() {
    QFETCH(QString, path);
    LocalWebServer server;
    server.png = m_png;
    QVERIFY(server.start());
    QString url = path.startsWith(QLatin1Char('/')) ? server.url(path) : path;
    if (path == QLatin1String("refused")) {
        url = server.url(QStringLiteral("/logo.png"));
        server.close();
    }
    const auto result = load(url);
    QCOMPARE(result->calls, 1);
    QVERIFY(result->pixmap.isNull());
}

void TestLoadUrl::silentServerTimesOut() {
    LocalWebServer server;
    QVERIFY(server.start());
    PixmapUtil::setLoadUrlTimeout(300);
    QElapsedTimer clock;
    clock.start();
    const auto result = load(server.url(QStringLiteral("/silent")));
    QCOMPARE(result->calls, 1);
    QVERIFY(result->pixmap.isNull());
    QCOMPARE(server.requests, 1);
    QVERIFY(clock.elapsed() < 5000);
}

void TestLoadUrl::emptyCallbackStartsNothing() {
    LocalWebServer server;
    QVERIFY(server.start());
    PixmapUtil::loadUrl(server.url(QStringLiteral("/logo.png")), nullptr);
    QTest::qWait(100);
    QCOMPARE(server.requests, 0);
}

// A server whose certificate an authority nobody trusts signed gets no request: the picture is
// null. The same server, once that authority is trusted, serves the picture, so the refusal is the
// check. The authority is a fresh one of the test's own (made on the Linux side under Wine).
void TestLoadUrl::untrustedCertificateGivesNullPicture() {
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS support");
    const TempProgramDir& dir = *m_dir;
    const QString caDir = dir.filePath(QStringLiteral("ca"));
    QVERIFY(SandboxProcess::makeCa(caDir));
    const QString certPath = caDir + QStringLiteral("/server.pem"),
                  keyPath = caDir + QStringLiteral("/server.key");
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(caDir + QStringLiteral("/ca.pem"));
    QCOMPARE(authority.size(), 1);

    LocalWebServer server;
    server.png = m_png;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certPath);
    QCOMPARE(certificates.size(), 1);
    server.certificate = certificates.first();
    QFile keyFile(keyPath);
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    server.key = QSslKey(keyFile.readAll(), QSsl::Ec);
    QVERIFY(!server.key.isNull());
    QVERIFY(server.start());

    const auto refused = load(server.url(QStringLiteral("/logo.png")));
    QCOMPARE(refused->calls, 1);
    QVERIFY(refused->pixmap.isNull());
    QCOMPARE(server.requests, 0);

    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = original;
    trusting.setCaCertificates(authority);
    QSslConfiguration::setDefaultConfiguration(trusting);
    const auto served = load(server.url(QStringLiteral("/logo.png")));
    QSslConfiguration::setDefaultConfiguration(original);
    QCOMPARE(served->calls, 1);
    QCOMPARE(served->pixmap.size(), QSize(12, 8));
    QCOMPARE(server.requests, 1);
}

QTEST_MAIN(TestLoadUrl)
#include "tst_loadurl.moc"
