#include "Socks5Recorder.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

const int kWaitMs = 10000;
// How long the client may take to connect. The first connection of a test program can come late:
// a websocket's TLS set-up before it reached the proxy took over 10 s on a loaded machine under the
// sanitizers.
const int kConnectionWaitMs = 60000;

// Reads exactly count bytes, waiting as needed; false when the peer goes away first.
bool readExactly(QTcpSocket* socket, int count, QByteArray* out) {
    out->clear();
    while (out->size() < count) {
        if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(kWaitMs))
            return false;
        out->append(socket->read(count - out->size()));
    }
    return true;
}

bool send(QTcpSocket* socket, const QByteArray& data) {
    socket->write(data);
    while (socket->bytesToWrite() > 0) {
        if (!socket->waitForBytesWritten(kWaitMs))
            return false;
    }
    return true;
}

// Copies what has arrived on from to to; false once from is closed and drained.
bool pump(QTcpSocket* from, QTcpSocket* to) {
    if (from->bytesAvailable() > 0 || from->waitForReadyRead(5))
        send(to, from->readAll());
    return from->state() == QAbstractSocket::ConnectedState || from->bytesAvailable() > 0;
}

} // namespace

Socks5Recorder::Socks5Recorder(quint16 upstreamPort) : m_upstreamPort(upstreamPort) {}

Socks5Recorder::~Socks5Recorder() {
    m_stop = true;
    wait();
}

bool Socks5Recorder::waitRelayed(int timeoutMs) {
    return m_handshakeOver.tryAcquire(1, timeoutMs) && m_record.relayed;
}

bool Socks5Recorder::startListening() {
    start();
    m_listening.acquire();
    return m_port != 0;
}

void Socks5Recorder::run() {
    serve();
    if (m_handshakeOver.available() == 0)
        m_handshakeOver.release(); // it ended before a relay
}

void Socks5Recorder::serve() {
    QTcpServer server;
    if (server.listen(QHostAddress::LocalHost, 0))
        m_port = server.serverPort();
    m_listening.release();
    if (m_port == 0)
        return;
    // In short steps, so that the destructor need not wait for a client that never comes.
    const QDeadlineTimer connectionDeadline(kConnectionWaitMs);
    bool connected = false;
    while (!connected && !m_stop && !connectionDeadline.hasExpired())
        connected = server.waitForNewConnection(50);
    if (!connected)
        return;
    QTcpSocket* client = server.nextPendingConnection();

    // greeting: version 5, the number of methods, the methods
    QByteArray bytes;
    if (!readExactly(client, 2, &bytes) || bytes.at(0) != 5 ||
        !readExactly(client, quint8(bytes.at(1)), &bytes))
        return;
    m_record.methods = bytes;
    const char method = bytes.contains('\x02') ? 2 : (bytes.contains('\x00') ? 0 : char(0xFF));
    if (!send(client, QByteArray("\x05", 1) + method) || method == char(0xFF))
        return;
    if (method == 2) { // user name and password, version 1
        if (!readExactly(client, 2, &bytes) || !readExactly(client, quint8(bytes.at(1)), &m_record.user) ||
            !readExactly(client, 1, &bytes) ||
            !readExactly(client, quint8(bytes.at(0)), &m_record.password) ||
            !send(client, QByteArray("\x01\x00", 2)))
            return;
    }

    // request: version, CONNECT, reserved, address type, address, port
    if (!readExactly(client, 4, &bytes) || bytes.at(1) != 1)
        return;
    m_record.addressType = bytes.at(3);
    int length = m_record.addressType == 1 ? 4 : m_record.addressType == 4 ? 16 : 0;
    if (m_record.addressType == 3) {
        if (!readExactly(client, 1, &bytes))
            return;
        length = quint8(bytes.at(0));
    }
    if (length == 0 || !readExactly(client, length, &m_record.address) || !readExactly(client, 2, &bytes))
        return;
    m_record.port = quint16(quint8(bytes.at(0)) << 8 | quint8(bytes.at(1)));

    QTcpSocket upstream;
    upstream.connectToHost(QHostAddress::LocalHost, m_upstreamPort);
    const bool up = upstream.waitForConnected(kWaitMs);
    const char reply[] = {
        5, char(up ? 0 : 5), 0, 1, 127, 0, 0, 1, char(m_upstreamPort >> 8), char(m_upstreamPort & 0xFF)};
    if (!send(client, QByteArray(reply, sizeof reply)) || !up)
        return;
    m_record.relayed = true;
    m_handshakeOver.release();
    QDeadlineTimer deadline(4 * kWaitMs);
    while (!m_stop && !deadline.hasExpired() && pump(client, &upstream) && pump(&upstream, client)) {
    }
}
