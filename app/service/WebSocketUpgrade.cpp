#include "WebSocketUpgrade.h"

#include <QCryptographicHash>
#include <QList>
#include <QRandomGenerator>

namespace WebSocketUpgrade {

namespace {

const QByteArray kAcceptGuid = QByteArrayLiteral("258EAFA5-E914-47DA-95CA-C5AB0DC85B11");

// The comma-separated tokens of a header value, trimmed and in lower case.
QList<QByteArray> tokens(const QByteArray& value) {
    QList<QByteArray> list;
    for (const QByteArray& token : value.split(','))
        list << token.trimmed().toLower();
    return list;
}

} // namespace

QByteArray newKey() {
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(random->bounded(256));
    return bytes.toBase64();
}

QByteArray acceptFor(const QByteArray& key) {
    return QCryptographicHash::hash(key + kAcceptGuid, QCryptographicHash::Sha1).toBase64();
}

QByteArray request(const QUrl& url, const QByteArray& key) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = url.scheme().compare(QLatin1String("wss"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    if (url.port() != -1 && url.port() != defaultPort)
        host += ':' + QByteArray::number(url.port());
    return "GET " + target + " HTTP/1.1\r\n" + "Host: " + host + "\r\n" +
           "Upgrade: websocket\r\n"
           "Connection: Upgrade\r\n"
           "Sec-WebSocket-Key: " +
           key + "\r\n" + "Sec-WebSocket-Version: 13\r\n\r\n";
}

ReplyReader::Status ReplyReader::refuse(const QString& why) {
    m_why = why;
    m_head.clear();
    return m_status = Refused;
}

ReplyReader::Status ReplyReader::feed(const char* data, qint64 size) {
    if (m_status != Incomplete)
        return m_status;
    const int searchFrom = qMax(0, m_head.size() - 3);
    m_head.append(data, int(size));
    const int end = m_head.indexOf("\r\n\r\n", searchFrom);
    if (end < 0) {
        if (m_head.size() > MAX_HEAD_BYTES)
            return refuse(
                QStringLiteral("the reply to the upgrade is longer than %1 bytes").arg(MAX_HEAD_BYTES));
        return Incomplete;
    }
    if (end + 4 > MAX_HEAD_BYTES)
        return refuse(QStringLiteral("the reply to the upgrade is longer than %1 bytes").arg(MAX_HEAD_BYTES));
    m_rest = m_head.mid(end + 4);
    const QList<QByteArray> lines = m_head.left(end).split('\n');
    m_head.clear();

    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    if (status.size() < 2 || !status.at(0).startsWith("HTTP/1."))
        return refuse(QStringLiteral("the reply to the upgrade is not HTTP"));
    if (status.at(1) != "101")
        return refuse(QStringLiteral("the server answered the upgrade with HTTP %1")
                          .arg(QString::fromLatin1(status.at(1).left(3))));

    QByteArray upgrade, connection, accept, extensions, protocol;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        QByteArray* field = name == "upgrade"                    ? &upgrade
                            : name == "connection"               ? &connection
                            : name == "sec-websocket-accept"     ? &accept
                            : name == "sec-websocket-extensions" ? &extensions
                            : name == "sec-websocket-protocol"   ? &protocol
                                                                 : nullptr;
        if (field)
            *field += (field->isEmpty() ? QByteArray() : QByteArray(",")) + value;
    }
    if (upgrade.toLower() != "websocket" || !tokens(connection).contains("upgrade"))
        return refuse(QStringLiteral("the server's reply does not switch to a websocket"));
    if (accept != acceptFor(m_key))
        return refuse(QStringLiteral("the server's Sec-WebSocket-Accept does not answer the key"));
    if (!extensions.isEmpty() || !protocol.isEmpty())
        return refuse(QStringLiteral("the server chose an extension or subprotocol that was not offered"));
    return m_status = Accepted;
}

} // namespace WebSocketUpgrade
