#include "TlsTrust.h"

#include "UpdateBuildSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSslCertificate>

namespace updater {

namespace {

// The build's extra CA file; a relative path is taken from the program's folder (the Windows
// program carries the file beside itself).
QString extraCaFile() {
    const QString setting = QString::fromUtf8(UPDATE_EXTRA_CA);
    if (setting.isEmpty() || QDir::isAbsolutePath(setting))
        return setting;
    return QDir(QCoreApplication::applicationDirPath()).filePath(setting);
}

QSslConfiguration makeConfiguration() {
    const QString path = extraCaFile();
    const QList<QSslCertificate> extra =
        path.isEmpty() || !QFile::exists(path)
            ? QList<QSslCertificate>()
            : QSslCertificate::fromPath(path, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::SecureProtocols);
    if (!extra.isEmpty()) {
        // Naming a CA list turns off Qt's on-demand use of the system store, so name it too.
        QList<QSslCertificate> authorities = tls.caCertificates();
        if (authorities.isEmpty())
            authorities = QSslConfiguration::systemCaCertificates();
        tls.setCaCertificates(authorities + extra);
    }
    return tls;
}

} // namespace

QSslConfiguration TlsTrust::verifiedConfiguration() {
    // Reading the system store takes a while: once per run.
    static const QSslConfiguration tls = makeConfiguration();
    return tls;
}

} // namespace updater
