#include "QtWebSocketConnection.h"

#include "TlsTrust.h"

#include <QSslError>

QtWebSocketConnection::QtWebSocketConnection() : m_socket(QString(), QWebSocketProtocol::Version13, nullptr) {
    connect(&m_socket, &QWebSocket::connected, this, &WebSocketConnection::connected);
    connect(&m_socket, &QWebSocket::disconnected, this, &WebSocketConnection::disconnected);
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &WebSocketConnection::textMessageReceived);
    connect(&m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &WebSocketConnection::error);
    connect(&m_socket, &QWebSocket::sslErrors, this, [](const QList<QSslError>& errors) {
        for (const QSslError& sslError : errors)
            qCritical("socket: certificate refused: %s", qPrintable(sslError.errorString()));
    });
}

void QtWebSocketConnection::open(const QUrl& url, const QNetworkProxy& proxy) {
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        return;
    m_socket.setProxy(proxy);
    m_socket.setSslConfiguration(TlsTrust::verifiedConfiguration());
    m_socket.open(url);
}

void QtWebSocketConnection::sendTextMessage(const QString& message) {
    m_socket.sendTextMessage(message);
}

void QtWebSocketConnection::close() {
    m_socket.close();
}

void QtWebSocketConnection::abort() {
    m_socket.abort();
}

QAbstractSocket::SocketState QtWebSocketConnection::state() const {
    return m_socket.state();
}
