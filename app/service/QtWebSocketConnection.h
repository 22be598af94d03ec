#pragma once

#include "WebSocketConnection.h"

#include <QTimer>
#include <QWebSocket>

// The websocket over Qt WebSockets. QWebSocket keeps what it cannot write yet without a bound;
// what waits is looked at every QUEUE_CHECK_MS and after each send, and beyond MAX_QUEUED_BYTES
// the link is reported broken. What Qt 5's QWebSocket does not allow: while a peer's frames keep
// arriving, its frame reader does not return to the event loop (it waits inside for the rest of a
// frame), and it answers every ping from in there, so a ping flood holds the thread, and the check
// runs only once the flood ends. The Windows program, whose websocket must stand up to that,
// runs on CurlWebSocketConnection. QWebSocket also goes on with its own work after each of its
// signals, so a receiver that deletes this connection leaves the socket to be deleted from the
// event loop.
class QtWebSocketConnection : public WebSocketConnection {
    Q_OBJECT
public:
    QtWebSocketConnection();
    ~QtWebSocketConnection() override;

    void open(const QUrl& url, const QNetworkProxy& proxy) override;
    void sendTextMessage(const QString& message) override;
    void close() override;
    void abort() override;
    QAbstractSocket::SocketState state() const override;

    static constexpr int QUEUE_CHECK_MS = 100;

private:
    void checkQueue();
    qint64 unsentBytes() const;

    QWebSocket* m_socket; // owned; see the destructor
    QTimer m_queueCheck;
};
