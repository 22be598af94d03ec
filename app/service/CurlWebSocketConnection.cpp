#include "CurlWebSocketConnection.h"

#include "CurlHelper.h"
#include "CurlLibrary.h"
#include "platform/SocketMode.h"

#include <QCryptographicHash>
#include <QMetaObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QtDebug>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

const QByteArray kAcceptGuid = QByteArrayLiteral("258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
constexpr size_t kReadChunk = 32 * 1024; // above one TLS record

QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    for (int i = 0; i < count; ++i)
        bytes[i] = char(random->bounded(256));
    return bytes;
}

CurlProxy toCurlProxy(const QNetworkProxy& proxy) {
    CurlProxy through;
    if (proxy.type() != QNetworkProxy::Socks5Proxy && proxy.type() != QNetworkProxy::HttpProxy)
        return through;
    through.kind = proxy.type() == QNetworkProxy::HttpProxy ? CurlProxy::Http : CurlProxy::Socks5;
    const QString host = proxy.hostName().contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + proxy.hostName() + QLatin1Char(']')
                             : proxy.hostName();
    through.address = (host + QLatin1Char(':') + QString::number(proxy.port())).toStdString();
    if (!proxy.user().isEmpty())
        through.userPwd = (proxy.user() + QLatin1Char(':') + proxy.password()).toUtf8().toStdString();
    return through;
}

QAbstractSocket::SocketError socketError(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QAbstractSocket::HostNotFoundError;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QAbstractSocket::ProxyNotFoundError;
    case CURLE_COULDNT_CONNECT:
        return QAbstractSocket::ConnectionRefusedError;
    case CURLE_OPERATION_TIMEDOUT:
        return QAbstractSocket::SocketTimeoutError;
    case CURLE_PROXY:
        return QAbstractSocket::ProxyProtocolError;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return QAbstractSocket::SslHandshakeFailedError;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
        return QAbstractSocket::RemoteHostClosedError;
    default:
        return QAbstractSocket::UnknownSocketError;
    }
}

bool protocolsHaveWss(const curl_version_info_data* info) {
    if (!info || !info->protocols)
        return false;
    for (const char* const* protocol = info->protocols; *protocol; ++protocol)
        if (std::strcmp(*protocol, "wss") == 0)
            return true;
    return false;
}

} // namespace

// What the handshake thread and the owner share. The thread owns the handle until it is done;
// then, under the lock, either the owner takes the handle or, when the owner has given the
// attempt up, the thread releases it itself.
struct CurlWebSocketConnection::Attempt {
    std::mutex mutex;
    std::atomic<bool> cancelled{false};
    bool done = false;
    CURL* curl = nullptr;
    CURLcode result = CURLE_OK;
    std::string failure;        // why an upgrade that libcurl finished is refused
    std::string headers;        // the reply's header lines
    std::string requestHeaders; // the header lines libcurl sent
    std::string url;
    CurlProxy proxy;
};

namespace {

int stopWhenCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CurlWebSocketConnection::Attempt*>(user)->cancelled.load() ? 1 : 0;
}

size_t collectHeader(char* data, size_t size, size_t count, void* user) {
    static_cast<CurlWebSocketConnection::Attempt*>(user)->headers.append(data, size * count);
    return size * count;
}

// Keeps the request's header lines (libcurl makes the upgrade's key itself and tells it only
// here); everything else libcurl describes is dropped.
int collectRequestHeader(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type == CURLINFO_HEADER_OUT)
        static_cast<CurlWebSocketConnection::Attempt*>(user)->requestHeaders.append(data, size);
    return 0;
}

// The value of the reply's header name (the last of the final reply), trimmed; empty if absent.
QByteArray headerValue(const std::string& headers, const QByteArray& name) {
    QByteArray value;
    const QList<QByteArray> lines = QByteArray::fromStdString(headers).split('\n');
    for (const QByteArray& line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            value = line.mid(colon + 1).trimmed();
    }
    return value;
}

// Connects and upgrades on the handshake thread; the owner hears of it on its own thread.
void runHandshake(std::shared_ptr<CurlWebSocketConnection::Attempt> attempt, std::function<void()> notify) {
    const CurlApi* api = CurlLibrary::api();
    CURL* curl = api ? api->easy_init() : nullptr;
    CURLcode rc = curl ? CURLE_OK : CURLE_FAILED_INIT;
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_URL, attempt->url.c_str());
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_CONNECT_ONLY, 2L);
    if (rc == CURLE_OK)
        rc = CurlHelper::setTrustOptions(*api, curl);
    if (rc == CURLE_OK)
        rc = CurlHelper::setProxyOptions(*api, curl, attempt->proxy);
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                              static_cast<long>(CurlWebSocketConnection::HANDSHAKE_TIMEOUT_MS));
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                              static_cast<long>(CurlWebSocketConnection::HANDSHAKE_TIMEOUT_MS));
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &stopWhenCancelled);
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_XFERINFODATA, static_cast<void*>(attempt.get()));
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_HEADERFUNCTION, &collectHeader);
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_HEADERDATA, static_cast<void*>(attempt.get()));
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &collectRequestHeader);
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_DEBUGDATA, static_cast<void*>(attempt.get()));
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_VERBOSE, 1L); // the debug function sees the request
    if (rc == CURLE_OK)
        rc = api->easy_perform(curl);
    if (curl) {
        // The handle outlives the attempt: nothing may call back into it any more.
        api->easy_setopt(curl, CURLOPT_VERBOSE, 0L);
        api->easy_setopt(curl, CURLOPT_DEBUGFUNCTION, static_cast<void*>(nullptr));
        api->easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
        api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, static_cast<void*>(nullptr));
        api->easy_setopt(curl, CURLOPT_HEADERFUNCTION, static_cast<void*>(nullptr));
    }
    if (rc == CURLE_OK) {
        // libcurl of the 7.8x series does not check the server's answer to its key.
        long status = 0;
        api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        const QByteArray key = headerValue(attempt->requestHeaders, "Sec-WebSocket-Key");
        const QByteArray expected =
            QCryptographicHash::hash(key + kAcceptGuid, QCryptographicHash::Sha1).toBase64();
        if (status != 101)
            attempt->failure = "the server answered the upgrade with HTTP " + std::to_string(status);
        else if (key.isEmpty() || headerValue(attempt->headers, "Sec-WebSocket-Accept") != expected)
            attempt->failure = "the server's Sec-WebSocket-Accept does not answer the key";
    }

    std::lock_guard<std::mutex> lock(attempt->mutex);
    attempt->done = true;
    attempt->result = rc;
    // The owner cancels under the same lock before it goes, so it is alive while notified.
    if (attempt->cancelled.load()) {
        if (curl)
            api->easy_cleanup(curl);
        return;
    }
    attempt->curl = curl;
    notify();
}

} // namespace

bool CurlWebSocketConnection::isSupported() {
    const CurlApi* api = CurlLibrary::api();
    return api && protocolsHaveWss(api->version_info(CURLVERSION_NOW));
}

CurlWebSocketConnection::CurlWebSocketConnection() {
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] {
        qInfo("socket: the server did not answer the close; the link is ended");
        closed();
    });
}

void CurlWebSocketConnection::cancelAttempt() {
    if (m_attempt) {
        std::lock_guard<std::mutex> lock(m_attempt->mutex);
        m_attempt->cancelled = true;
        if (m_attempt->done && m_attempt->curl) {
            CurlLibrary::api()->easy_cleanup(m_attempt->curl);
            m_attempt->curl = nullptr;
        }
    }
}

CurlWebSocketConnection::~CurlWebSocketConnection() {
    cancelAttempt();
    release();
}

void CurlWebSocketConnection::open(const QUrl& url, const QNetworkProxy& proxy) {
    if (m_state != QAbstractSocket::UnconnectedState)
        return;
    if (!isSupported()) {
        qCritical("socket: libcurl cannot open websockets (%s)",
                  CurlLibrary::api() ? "built without them" : qPrintable(CurlLibrary::loadError()));
        emit error(QAbstractSocket::UnsupportedSocketOperationError);
        return;
    }
    auto attempt = std::make_shared<Attempt>();
    attempt->url = url.toString(QUrl::FullyEncoded).toStdString();
    attempt->proxy = toCurlProxy(proxy);
    m_attempt = attempt;
    m_state = QAbstractSocket::ConnectingState;
    CurlWebSocketConnection* owner = this;
    QPointer<CurlWebSocketConnection> self(this);
    std::weak_ptr<Attempt> weak = attempt;
    auto notify = [owner, self, weak] {
        QMetaObject::invokeMethod(
            owner,
            [self, weak] {
                std::shared_ptr<Attempt> done = weak.lock();
                if (self && done)
                    self->onHandshakeDone(done);
            },
            Qt::QueuedConnection);
    };
    std::thread(runHandshake, attempt, notify).detach();
}

void CurlWebSocketConnection::onHandshakeDone(const std::shared_ptr<Attempt>& attempt) {
    const CurlApi* api = CurlLibrary::api();
    CURL* curl = nullptr;
    {
        std::lock_guard<std::mutex> lock(attempt->mutex);
        curl = attempt->curl;
        attempt->curl = nullptr;
    }
    if (attempt != m_attempt || attempt->cancelled.load()) {
        if (curl)
            api->easy_cleanup(curl);
        return;
    }
    m_attempt.reset();
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (attempt->result == CURLE_OK && attempt->failure.empty() &&
        (api->easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD))
        attempt->failure = "libcurl kept no socket";
    if (attempt->result == CURLE_OK && attempt->failure.empty() &&
        !platform::setSocketNonBlocking(static_cast<std::uintptr_t>(socket)))
        attempt->failure = "the socket cannot be made non-blocking";
    if (attempt->result != CURLE_OK || !attempt->failure.empty()) {
        if (curl)
            api->easy_cleanup(curl);
        m_state = QAbstractSocket::UnconnectedState;
        QAbstractSocket::SocketError code = QAbstractSocket::ConnectionRefusedError;
        if (attempt->result != CURLE_OK) {
            code = socketError(attempt->result);
            if (code == QAbstractSocket::SslHandshakeFailedError)
                qCritical("socket: certificate refused: %s", api->easy_strerror(attempt->result));
            else
                qInfo("socket: connecting failed: %s", api->easy_strerror(attempt->result));
        } else {
            qCritical("socket: the upgrade was refused: %s", attempt->failure.c_str());
        }
        emit error(code);
        return;
    }
    m_curl = curl;
    m_reader = WebSocketFrames::Reader();
    m_outgoing.clear();
    m_firstWritten = 0;
    m_closeSent = false;
    m_readNotifier.reset(new QSocketNotifier(qintptr(socket), QSocketNotifier::Read));
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &CurlWebSocketConnection::readAvailable);
    m_writeNotifier.reset(new QSocketNotifier(qintptr(socket), QSocketNotifier::Write));
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, &CurlWebSocketConnection::writePending);
    m_state = QAbstractSocket::ConnectedState;
    const quint64 generation = m_generation;
    emit connected();
    if (generation == m_generation)
        readAvailable(); // what came with the upgrade reply's last read
}

void CurlWebSocketConnection::readAvailable() {
    const CurlApi* api = CurlLibrary::api();
    const quint64 generation = m_generation;
    QPointer<CurlWebSocketConnection> self(this);
    QByteArray chunk(int(kReadChunk), Qt::Uninitialized);
    while (m_curl && generation == m_generation) {
        size_t received = 0;
        const CURLcode rc = api->easy_recv(static_cast<CURL*>(m_curl), chunk.data(), kReadChunk, &received);
        if (rc == CURLE_AGAIN)
            return;
        if (rc != CURLE_OK) {
            linkBroken(QAbstractSocket::RemoteHostClosedError, api->easy_strerror(rc));
            return;
        }
        if (received == 0) {
            if (m_closeSent)
                closed();
            else
                linkBroken(QAbstractSocket::RemoteHostClosedError, "the server ended the connection");
            return;
        }
        QList<WebSocketFrames::Reader::Message> messages;
        const bool fine = m_reader.feed(chunk.constData(), qint64(received), &messages);
        for (const WebSocketFrames::Reader::Message& message : messages) {
            if (!self || generation != m_generation)
                return;
            switch (message.opcode) {
            case WebSocketFrames::Text:
                emit textMessageReceived(QString::fromUtf8(message.payload));
                break;
            case WebSocketFrames::Ping:
                queueFrame(WebSocketFrames::Pong, message.payload);
                break;
            case WebSocketFrames::Close:
                if (!m_closeSent) {
                    // The close is answered with the server's code, then the link ends.
                    queueFrame(WebSocketFrames::Close, message.payload.left(2));
                    m_closeSent = true;
                }
                closed();
                return;
            default:
                break; // pongs, and binary messages (the service sends none)
            }
        }
        if (!self || generation != m_generation)
            return;
        if (!fine) {
            qCritical("socket: the server broke the websocket framing (close code %d)", m_reader.closeCode());
            queueFrame(WebSocketFrames::Close, WebSocketFrames::closePayload(m_reader.closeCode()));
            linkBroken(QAbstractSocket::UnknownSocketError, "framing");
            return;
        }
    }
}

void CurlWebSocketConnection::queueFrame(WebSocketFrames::Opcode opcode, const QByteArray& payload) {
    if (!m_curl || m_closeSent)
        return;
    m_outgoing.append(WebSocketFrames::encode(opcode, payload, randomBytes(4)));
    writePending();
}

void CurlWebSocketConnection::writePending() {
    const CurlApi* api = CurlLibrary::api();
    while (m_curl && !m_outgoing.isEmpty()) {
        // A write that found the socket full is repeated with the same bytes, as TLS requires.
        const QByteArray& frame = m_outgoing.first();
        size_t sent = 0;
        const CURLcode rc = api->easy_send(static_cast<CURL*>(m_curl), frame.constData() + m_firstWritten,
                                           size_t(frame.size() - m_firstWritten), &sent);
        if (rc == CURLE_AGAIN) {
            m_writeNotifier->setEnabled(true);
            return;
        }
        if (rc != CURLE_OK) {
            // Reported from the event loop, not from inside the sender's call.
            m_outgoing.clear();
            m_readNotifier.reset();
            const quint64 generation = m_generation;
            const QString why = QString::fromLatin1(api->easy_strerror(rc));
            QMetaObject::invokeMethod(
                this,
                [this, generation, why] {
                    if (generation == m_generation && m_curl)
                        linkBroken(QAbstractSocket::NetworkError, qPrintable(why));
                },
                Qt::QueuedConnection);
            return;
        }
        m_firstWritten += int(sent);
        if (m_firstWritten >= frame.size()) {
            m_outgoing.removeFirst();
            m_firstWritten = 0;
        }
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

void CurlWebSocketConnection::sendTextMessage(const QString& message) {
    if (m_state != QAbstractSocket::ConnectedState)
        return;
    queueFrame(WebSocketFrames::Text, message.toUtf8());
}

void CurlWebSocketConnection::close() {
    if (m_state == QAbstractSocket::ConnectingState) {
        abort();
        return;
    }
    if (m_state != QAbstractSocket::ConnectedState)
        return;
    queueFrame(WebSocketFrames::Close, WebSocketFrames::closePayload(WebSocketFrames::CLOSE_NORMAL));
    m_closeSent = true;
    if (m_curl) {
        m_state = QAbstractSocket::ClosingState;
        m_closeTimer.start(CLOSE_WAIT_MS);
    }
}

void CurlWebSocketConnection::abort() {
    cancelAttempt();
    m_attempt.reset();
    const bool wasLinked = m_curl != nullptr;
    release();
    if (wasLinked)
        emit disconnected();
}

void CurlWebSocketConnection::release() {
    ++m_generation;
    m_closeTimer.stop();
    m_readNotifier.reset();
    m_writeNotifier.reset();
    if (m_curl) {
        CurlLibrary::api()->easy_cleanup(static_cast<CURL*>(m_curl));
        m_curl = nullptr;
    }
    m_outgoing.clear();
    m_firstWritten = 0;
    m_state = QAbstractSocket::UnconnectedState;
}

void CurlWebSocketConnection::linkBroken(QAbstractSocket::SocketError code, const char* why) {
    qInfo("socket: the link broke: %s", why);
    release();
    QPointer<CurlWebSocketConnection> self(this);
    emit error(code);
    if (self && m_state == QAbstractSocket::UnconnectedState)
        emit disconnected();
}

void CurlWebSocketConnection::closed() {
    release();
    emit disconnected();
}
