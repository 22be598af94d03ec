#pragma once

#include "WebSocketConnection.h"

#include <QWebSocket>

// The websocket over Qt WebSockets.
class QtWebSocketConnection : public WebSocketConnection {
    Q_OBJECT
public:
    QtWebSocketConnection();

    void open(const QUrl& url, const QNetworkProxy& proxy) override;
    void sendTextMessage(const QString& message) override;
    void close() override;
    void abort() override;
    QAbstractSocket::SocketState state() const override;

private:
    QWebSocket m_socket;
};
