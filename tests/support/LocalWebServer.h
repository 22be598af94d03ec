#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

// A small web server on the loopback address. Paths: "/logo.png" answers a PNG picture,
// "/missing" a 404 whose body is still a picture, "/text" a page that is no picture, "/silent"
// never answers. With a certificate and key it speaks TLS.
class LocalWebServer : public QTcpServer {
public:
    QByteArray png;
    QSslCertificate certificate;
    QSslKey key;
    int requests = 0;
    int handshakeErrors = 0;

    bool start();
    QString url(const QString& path) const;

protected:
    void incomingConnection(qintptr descriptor) override;
};
