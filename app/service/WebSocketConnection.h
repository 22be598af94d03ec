#pragma once

#include <QAbstractSocket>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

// One client websocket to the payment service: opened on a wss URL through the service proxy,
// with the service's certificate verified against the system store and the build's extra CA, it
// carries text messages both ways. Two backends exist, chosen when the program is built: Qt
// WebSockets where that module exists, and the program's own websocket over a connection that
// libcurl makes (the same libcurl and TLS as the HTTPS requests) where it does not. Where both are
// built the Qt one is used; tests can pick the other once, before the first connection is made.
//
// The signals follow QWebSocket: connected once the upgrade succeeded; textMessageReceived for
// every whole text message; error when an attempt fails or a connected link breaks (followed by
// disconnected for a link that was connected); disconnected when a connected link ends, also
// through abort(). Everything runs on the thread that owns the object.
class WebSocketConnection : public QObject {
    Q_OBJECT
public:
    enum class Backend { Qt, Curl };

    // The backends this build has, the preferred first.
    static QList<Backend> builtBackends();
    static QString backendName(Backend backend);
    // The backend new connections use.
    static Backend backend();
    // Makes new connections use backend; false, changing nothing, when it is not built or
    // cannot run here (a libcurl without TLS). For tests, before the first connection.
    static bool setBackendForTesting(Backend backend);
    // A new connection of the backend in use.
    static std::unique_ptr<WebSocketConnection> create();

    ~WebSocketConnection() override;

    // Starts connecting to url (ws or wss) through proxy (NoProxy and DefaultProxy: direct).
    // Does nothing unless the connection is unconnected.
    virtual void open(const QUrl& url, const QNetworkProxy& proxy) = 0;
    // Sends one text message; nothing unless connected.
    virtual void sendTextMessage(const QString& message) = 0;
    // Ends a connected link with the closing handshake (disconnected follows); an attempt under
    // way is abandoned.
    virtual void close() = 0;
    // Ends the connection at once, without the closing handshake.
    virtual void abort() = 0;
    virtual QAbstractSocket::SocketState state() const = 0;

    // The most bytes that may wait to be written (far above anything the program sends); beyond
    // it a peer that takes nothing is holding memory, and the link is reported broken
    // (SocketResourceError, then disconnected).
    static constexpr qint64 MAX_QUEUED_BYTES = 4 * 1024 * 1024;

signals:
    void connected();
    void disconnected();
    void textMessageReceived(const QString& message);
    void error(QAbstractSocket::SocketError code);

protected:
    WebSocketConnection() = default;
};
