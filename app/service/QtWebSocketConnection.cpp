#include "QtWebSocketConnection.h"

#include "TlsTrust.h"

#include <QPointer>
#include <QSslError>
#include <QSslSocket>

QtWebSocketConnection::QtWebSocketConnection()
    : m_socket(new QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr)) {
    connect(m_socket, &QWebSocket::connected, this, &WebSocketConnection::connected);
    connect(m_socket, &QWebSocket::disconnected, this, &WebSocketConnection::disconnected);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &WebSocketConnection::textMessageReceived);
    connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &WebSocketConnection::error);
    connect(m_socket, &QWebSocket::sslErrors, this, [](const QList<QSslError>& errors) {
        for (const QSslError& sslError : errors)
            qCritical("socket: certificate refused: %s", qPrintable(sslError.errorString()));
    });
    m_queueCheck.setInterval(QUEUE_CHECK_MS);
    connect(&m_queueCheck, &QTimer::timeout, this, &QtWebSocketConnection::checkQueue);
    connect(m_socket, &QWebSocket::connected, &m_queueCheck, QOverload<>::of(&QTimer::start));
    connect(m_socket, &QWebSocket::disconnected, &m_queueCheck, &QTimer::stop);
}

QtWebSocketConnection::~QtWebSocketConnection() {
    // The destructor may run inside one of the socket's signals, and the socket goes on with its
    // own work when the receiver returns: it is deleted (and closes a link still open) from the
    // event loop, and its signals no longer reach this object.
    m_socket->disconnect(this);
    m_socket->deleteLater();
}

qint64 QtWebSocketConnection::unsentBytes() const {
    qint64 bytes = m_socket->bytesToWrite();
    // On wss, what is encrypted already waits in the TLS socket (QWebSocket's child), uncounted.
    if (const QSslSocket* tls = m_socket->findChild<QSslSocket*>())
        bytes += tls->encryptedBytesToWrite();
    return bytes;
}

void QtWebSocketConnection::checkQueue() {
    const qint64 unsent = unsentBytes();
    if (m_socket->state() != QAbstractSocket::ConnectedState || unsent <= MAX_QUEUED_BYTES)
        return;
    qInfo("socket: the link broke: the server takes nothing: %lld bytes wait to be sent",
          static_cast<long long>(unsent));
    m_queueCheck.stop();
    QPointer<QtWebSocketConnection> self(this);
    emit error(QAbstractSocket::SocketResourceError);
    if (self)
        m_socket->abort(); // disconnected follows
}

void QtWebSocketConnection::open(const QUrl& url, const QNetworkProxy& proxy) {
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    m_socket->setProxy(proxy);
    m_socket->setSslConfiguration(TlsTrust::verifiedConfiguration());
    m_socket->open(url);
}

void QtWebSocketConnection::sendTextMessage(const QString& message) {
    m_socket->sendTextMessage(message);
    // Reported from the event loop, not from inside the sender's call.
    if (unsentBytes() > MAX_QUEUED_BYTES)
        QMetaObject::invokeMethod(this, &QtWebSocketConnection::checkQueue, Qt::QueuedConnection);
}

void QtWebSocketConnection::close() {
    m_socket->close();
}

void QtWebSocketConnection::abort() {
    m_socket->abort();
}

QAbstractSocket::SocketState QtWebSocketConnection::state() const {
    return m_socket->state();
}
