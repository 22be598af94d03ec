// Shows a label with Chinese text, saves what it drew, and makes two HTTPS requests to a local test
// server whose certificate is signed by a CA that only the file given on the command line knows:
// with the system's authorities plus that CA the request must succeed, with the system's alone the
// peer must be refused. Exit status 0 only when all of that holds.
//   sdk_check.exe <out.png> <extra-ca.pem> <https-url>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace {

// Unbuffered, so that a run cut short still shows how far it came.
QTextStream &out()
{
    static QFile file;
    static QTextStream stream;
    if (!file.isOpen()) {
        file.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
        stream.setDevice(&file);
    }
    stream.flush();
    return stream;
}

void get(QNetworkAccessManager &nam, const QUrl &url, const QList<QSslCertificate> &extra,
         std::function<void(QNetworkReply *)> done)
{
    QNetworkRequest request(url);
    if (!extra.isEmpty()) {
        // As the program does: the system's authorities plus the extra ones (naming a CA list turns
        // off Qt's on-demand use of the system store).
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
        request.setSslConfiguration(tls);
    }
    QNetworkReply *reply = nam.get(request);
    QObject::connect(reply, &QNetworkReply::encrypted, reply,
                     [url] { out() << "  TLS handshake done with " << url.host() << "\n"; });
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [](const QList<QSslError> &errors) {
        for (const QSslError &e : errors)
            out() << "  TLS error: " << e.errorString() << "\n";
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        done(reply);
        reply->deleteLater();
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        out() << "usage: sdk_check <out.png> <extra-ca.pem> <https-url>\n";
        return 2;
    }
    int failures = 0;

    QLabel label(QString::fromUtf8("收款 128.50"));
    QFont font = label.font();
    font.setPointSize(28);
    label.setFont(font);
    label.setMargin(16);
    label.show();

    out() << "TLS library: " << QSslSocket::sslLibraryVersionString() << "\n";
    out() << "system authorities: " << QSslConfiguration::systemCaCertificates().size() << "\n";
    out() << "Chinese font families: "
          << QFontDatabase().families(QFontDatabase::SimplifiedChinese).join(QStringLiteral(", ")) << "\n";
    if (!QSslSocket::supportsSsl()) {
        out() << "FAIL: no TLS\n";
        ++failures;
    }

    const QList<QSslCertificate> ca = QSslCertificate::fromPath(args.at(2));
    if (ca.isEmpty()) {
        out() << "FAIL: no certificate in " << args.at(2) << "\n";
        return 1;
    }
    // One access manager per request: Qt's connection pool for a host keeps the TLS settings of the
    // request that opened it.
    QNetworkAccessManager trusting;
    QNetworkAccessManager plain;
    const QUrl url(args.at(3));
    auto finish = [&] {
        if (!label.grab().save(args.at(1)))
            ++failures, out() << "FAIL: cannot save " << args.at(1) << "\n";
        out() << (failures == 0 ? "PASS" : "FAIL") << "\n";
        out().flush();
        app.exit(failures == 0 ? 0 : 1);
    };
    get(trusting, url, ca, [&](QNetworkReply *reply) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status == 200;
        out() << "with the extra CA: " << (ok ? "HTTP 200" : reply->errorString()) << "\n";
        if (!ok)
            ++failures;
        get(plain, url, {}, [&](QNetworkReply *reply) {
            const bool refused = reply->error() == QNetworkReply::SslHandshakeFailedError;
            out() << "without it: " << (refused ? "refused, " : "NOT refused, ") << reply->errorString() << "\n";
            if (!refused)
                ++failures;
            finish();
        });
    });
    QTimer::singleShot(60000, &app, [&] {
        out() << "FAIL: no answer within 60 s\n";
        app.exit(1);
    });
    return app.exec();
}
