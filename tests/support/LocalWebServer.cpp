#include "LocalWebServer.h"

#include <QSslSocket>

bool LocalWebServer::start() {
    return listen(QHostAddress::LocalHost);
}

QString LocalWebServer::url(const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(certificate.isNull() ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(serverPort())
        .arg(path);
}

void LocalWebServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    auto* buffer = new QByteArray;
    connect(socket, &QObject::destroyed, [buffer]() { delete buffer; });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this,
            [this](const QList<QSslError>&) { ++handshakeErrors; });
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [this, socket](QAbstractSocket::SocketError error) {
                if (error == QAbstractSocket::SslHandshakeFailedError ||
                    error == QAbstractSocket::RemoteHostClosedError)
                    ++handshakeErrors;
                socket->deleteLater();
            });
    connect(socket, &QIODevice::readyRead, this, [this, socket, buffer]() {
        buffer->append(socket->readAll());
        if (!buffer->contains("\r\n\r\n"))
            return;
        ++requests;
        const QByteArray path = buffer->split(' ').value(1);
        buffer->clear();
        if (path == "/silent")
            return;
        QByteArray status = "200 OK", type = "image/png", body = png;
        if (path == "/missing")
            status = "404 Not Found";
        else if (path == "/text")
            type = "text/html", body = "<html>no picture</html>";
        else if (path != "/logo.png")
            status = "404 Not Found", type = "text/plain", body = "not found";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                      "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\n\r\n" + body);
        socket->disconnectFromHost();
    });
    if (!certificate.isNull()) {
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        socket->startServerEncryption();
    }
}
