// Shows a label with Chinese text, saves what it drew, and makes two HTTPS requests to a local test
// server whose certificate is signed by a CA that only the file given on the command line knows:
// with the system's authorities plus that CA the request must succeed, with the system's alone the
// peer must be refused. Exit status 0 only when all of that holds.
// With a wav file as fourth argument it also plays it with QMediaPlayer: a media service must be
// found (the player's availability), and how far the playing came is reported (a machine without an
// audio device may not get to the end).
//   sdk_check.exe <out.png> <extra-ca.pem> <https-url> [clip.wav]
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMediaPlayer>
#include <QMetaEnum>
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
QTextStream& out() {
    static QFile file;
    static QTextStream stream;
    if (!file.isOpen()) {
        file.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
        stream.setDevice(&file);
    }
    stream.flush();
    return stream;
}

void get(QNetworkAccessManager& nam, const QUrl& url, const QList<QSslCertificate>& extra,
         std::function<void(QNetworkReply*)> done) {
    QNetworkRequest request(url);
    if (!extra.isEmpty()) {
        // As the program does: the system's authorities plus the extra ones (naming a CA list turns
        // off Qt's on-demand use of the system store).
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = nam.get(request);
    QObject::connect(reply, &QNetworkReply::encrypted, reply,
                     [url] { out() << "  TLS handshake done with " << url.host() << "\n"; });
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [](const QList<QSslError>& errors) {
        for (const QSslError& e : errors)
            out() << "  TLS error: " << e.errorString() << "\n";
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        done(reply);
        reply->deleteLater();
    });
}

// The name of a QMediaPlayer enum value (its enums are declared the old way, without Q_ENUM).
const char* enumName(const char* type, int value) {
    const QMetaObject& meta = QMediaPlayer::staticMetaObject;
    const char* key = meta.enumerator(meta.indexOfEnumerator(type)).valueToKey(value);
    return key ? key : "?";
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5) {
        out() << "usage: sdk_check <out.png> <extra-ca.pem> <https-url> [clip.wav]\n";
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
    QMediaPlayer player;
    bool playing = args.size() == 5;
    bool networkDone = false;
    bool finished = false;
    auto finish = [&] {
        if (!networkDone || playing || finished)
            return;
        finished = true;
        if (!label.grab().save(args.at(1)))
            ++failures, out() << "FAIL: cannot save " << args.at(1) << "\n";
        out() << (failures == 0 ? "PASS" : "FAIL") << "\n";
        out().flush();
        app.exit(failures == 0 ? 0 : 1);
    };
    get(trusting, url, ca, [&](QNetworkReply* reply) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status == 200;
        out() << "with the extra CA: " << (ok ? "HTTP 200" : reply->errorString()) << "\n";
        if (!ok)
            ++failures;
        get(plain, url, {}, [&](QNetworkReply* reply) {
            const bool refused = reply->error() == QNetworkReply::SslHandshakeFailedError;
            out() << "without it: " << (refused ? "refused, " : "NOT refused, ") << reply->errorString()
                  << "\n";
            if (!refused)
                ++failures;
            networkDone = true;
            finish();
        });
    });
    if (playing) {
        const bool available = player.availability() == QMultimedia::Available;
        out() << "media player: " << (available ? "a media service is available" : "NO media service")
              << "\n";
        if (!available) {
            ++failures;
            playing = false;
        } else {
            QObject::connect(
                &player, &QMediaPlayer::mediaStatusChanged, &app, [&](QMediaPlayer::MediaStatus status) {
                    out() << "  media status: " << enumName("MediaStatus", status) << "\n";
                    if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) {
                        playing = false;
                        finish();
                    }
                });
            QObject::connect(&player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), &app, [&] {
                out() << "  playing stopped: " << enumName("Error", player.error()) << " "
                      << player.errorString() << "\n";
                playing = false;
                finish();
            });
            player.setMedia(QUrl::fromLocalFile(args.at(4)));
            player.play();
            QTimer::singleShot(20000, &app, [&] {
                if (!playing)
                    return;
                out() << "  the clip did not end within 20 s\n";
                playing = false;
                finish();
            });
        }
    }
    QTimer::singleShot(60000, &app, [&] {
        out() << "FAIL: no answer within 60 s\n";
        app.exit(1);
    });
    return app.exec();
}
