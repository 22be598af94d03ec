// Shows a label with Chinese text, saves what it drew, and makes two HTTPS requests to a local test
// server whose certificate is signed by a CA that only the file given on the command line knows:
// with the system's authorities plus that CA the request must succeed, with the system's alone the
// peer must be refused. Exit status 0 only when all of that holds.
// The same two requests go through libcurl over OpenSSL as well, trusting the Windows store
// (CURLSSLOPT_NATIVE_CA) plus the extra CA file, then the store alone.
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

#include <curl/curl.h>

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

// A GET through libcurl; returns the HTTP status, or 0 with the error in *error.
long curlGet(const QString& url, const QString& caFile, QString* error) {
    CURL* curl = curl_easy_init();
    char message[CURL_ERROR_SIZE] = {};
    const QByteArray u = url.toUtf8();
    const QByteArray ca = QFile::encodeName(caFile);
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA));
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION,
        +[](char*, size_t size, size_t count, void*) -> size_t { return size * count; });
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (rc == CURLE_OK)
        return status;
    *error = QString::fromUtf8(message[0] ? message : curl_easy_strerror(rc));
    return 0;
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
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        out() << "libcurl: " << curl_version() << "\n";
        QString error;
        const long status = curlGet(args.at(3), args.at(2), &error);
        out() << "libcurl with the extra CA: " << (status == 200 ? QStringLiteral("HTTP 200") : error)
              << "\n";
        if (status != 200)
            ++failures;
        error.clear();
        const long refused = curlGet(args.at(3), QString(), &error);
        out() << "libcurl without it: " << (refused == 0 ? "refused, " : "NOT refused, ") << error << "\n";
        if (refused != 0)
            ++failures;
    }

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
