#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The opening handshake of a client websocket as the program writes and reads it over a
// connection that is already made (through the proxy, with TLS): the upgrade request, and the
// server's reply up to its blank line. Whatever follows the reply in the same read belongs to the
// websocket and is kept whole.
namespace WebSocketUpgrade {

// A fresh Sec-WebSocket-Key: 16 random bytes in Base64.
QByteArray newKey();

// The Sec-WebSocket-Accept that answers key.
QByteArray acceptFor(const QByteArray& key);

// The GET that asks the server at url (ws or wss) for a websocket with key: no subprotocol, no
// extension, no origin.
QByteArray request(const QUrl& url, const QByteArray& key);

// Reads the reply to request(key) from the bytes as they arrive.
class ReplyReader {
public:
    enum Status { Incomplete, Accepted, Refused };

    // The largest reply head taken; a longer one is refused.
    static constexpr int MAX_HEAD_BYTES = 16 * 1024;

    explicit ReplyReader(const QByteArray& key) : m_key(key) {}

    // Takes the next bytes. Accepted once the head is complete and switches to a websocket that
    // answers the key (HTTP 101, Upgrade: websocket, Connection: Upgrade, the right
    // Sec-WebSocket-Accept, no extension or subprotocol the request did not ask for); rest() then
    // holds the bytes that came after the head. Refused, with why(), once the reply cannot be one.
    Status feed(const char* data, qint64 size);

    QByteArray rest() const { return m_rest; }
    QString why() const { return m_why; }

private:
    Status refuse(const QString& why);

    QByteArray m_key;
    QByteArray m_head;
    QByteArray m_rest;
    QString m_why;
    Status m_status = Incomplete;
};

} // namespace WebSocketUpgrade
