#include "TlsTrust.h"

#include "BuildSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString TlsTrust::extraCaFile() {
    const QString setting = QString::fromUtf8(PELTO_EXTRA_CA);
    if (setting.isEmpty() || QDir::isAbsolutePath(setting))
        return setting;
    return QDir(QCoreApplication::applicationDirPath()).filePath(setting);
}

QList<QSslCertificate> TlsTrust::extraCaCertificates() {
    static const QList<QSslCertificate> certificates = [] {
        const QString path = extraCaFile();
        if (path.isEmpty() || !QFile::exists(path))
            return QList<QSslCertificate>();
        return QSslCertificate::fromPath(path, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    }();
    return certificates;
}

QSslConfiguration TlsTrust::verifiedConfiguration() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::SecureProtocols);
    const QList<QSslCertificate> extra = extraCaCertificates();
    if (!extra.isEmpty()) {
        // Naming a CA list turns off Qt's on-demand use of the system store, so name it too.
        QList<QSslCertificate> authorities = tls.caCertificates();
        if (authorities.isEmpty()) {
            static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
            authorities = system;
        }
        tls.setCaCertificates(authorities + extra);
    }
    return tls;
}
