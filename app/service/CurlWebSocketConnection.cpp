#include "CurlWebSocketConnection.h"

#include "CurlHelper.h"
#include "CurlLibrary.h"
#include "platform/SocketMode.h"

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

constexpr size_t kReadChunk = 64 * 1024; // above one TLS record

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

// The address libcurl connects to: the websocket's host and port, with TLS for wss.
std::string connectUrl(const QUrl& url) {
    const bool secure = url.scheme().compare(QLatin1String("wss"), Qt::CaseInsensitive) == 0;
    QUrl target;
    target.setScheme(secure ? QStringLiteral("https") : QStringLiteral("http"));
    target.setHost(url.host());
    target.setPort(url.port(secure ? 443 : 80));
    target.setPath(QStringLiteral("/"));
    return target.toString(QUrl::FullyEncoded).toStdString();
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

bool protocolsHaveHttps(const curl_version_info_data* info) {
    if (!info || !info->protocols)
        return false;
    for (const char* const* protocol = info->protocols; *protocol; ++protocol)
        if (std::strcmp(*protocol, "https") == 0)
            return true;
    return false;
}

} // namespace

// What the connecting thread and the owner share. The thread owns the handle until it is done;
// then, under the lock, either the owner takes the handle or, when the owner has given the
// attempt up, the thread releases it itself.
struct CurlWebSocketConnection::Attempt {
    std::mutex mutex;
    std::atomic<bool> cancelled{false};
    bool done = false;
    CURL* curl = nullptr;
    CURLcode result = CURLE_OK;
    std::string url;
    CurlProxy proxy;
};

namespace {

int stopWhenCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CurlWebSocketConnection::Attempt*>(user)->cancelled.load() ? 1 : 0;
}

// Connects (proxy, TLS) on the connecting thread; the owner hears of it on its own thread.
void runConnect(std::shared_ptr<CurlWebSocketConnection::Attempt> attempt, std::function<void()> notify) {
    const CurlApi* api = CurlLibrary::api();
    CURL* curl = api ? api->easy_init() : nullptr;
    CURLcode rc = curl ? CURLE_OK : CURLE_FAILED_INIT;
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_URL, attempt->url.c_str());
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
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
        rc = api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &stopWhenCancelled);
    if (rc == CURLE_OK)
        rc = api->easy_setopt(curl, CURLOPT_XFERINFODATA, static_cast<void*>(attempt.get()));
    if (rc == CURLE_OK)
        rc = api->easy_perform(curl);
    if (curl) {
        // The handle outlives the attempt: nothing may call back into it any more.
        api->easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
        api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, static_cast<void*>(nullptr));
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
    return api && protocolsHaveHttps(api->version_info(CURLVERSION_NOW));
}

CurlWebSocketConnection::CurlWebSocketConnection() {
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] {
        qInfo("socket: the server did not answer the close; the link is ended");
        closed();
    });
    m_resumeTimer.setSingleShot(true);
    m_resumeTimer.setInterval(RESUME_MS);
    connect(&m_resumeTimer, &QTimer::timeout, this, &CurlWebSocketConnection::pump);
    m_upgradeTimer.setSingleShot(true);
    connect(&m_upgradeTimer, &QTimer::timeout, this, [this] {
        attemptFailed(QAbstractSocket::SocketTimeoutError,
                      QStringLiteral("the server did not answer the upgrade"));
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
        qCritical("socket: libcurl cannot open secure connections (%s)",
                  CurlLibrary::api() ? "built without TLS" : qPrintable(CurlLibrary::loadError()));
        emit error(QAbstractSocket::UnsupportedSocketOperationError);
        return;
    }
    auto attempt = std::make_shared<Attempt>();
    attempt->url = connectUrl(url);
    attempt->proxy = toCurlProxy(proxy);
    m_attempt = attempt;
    m_url = url;
    m_sinceOpen.start();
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
                    self->onConnectDone(done);
            },
            Qt::QueuedConnection);
    };
    std::thread(runConnect, attempt, notify).detach();
}

void CurlWebSocketConnection::onConnectDone(const std::shared_ptr<Attempt>& attempt) {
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
    if (attempt->result != CURLE_OK) {
        if (curl)
            api->easy_cleanup(curl);
        m_state = QAbstractSocket::UnconnectedState;
        const QAbstractSocket::SocketError code = socketError(attempt->result);
        if (code == QAbstractSocket::SslHandshakeFailedError)
            qCritical("socket: certificate refused: %s", api->easy_strerror(attempt->result));
        else
            qInfo("socket: connecting failed: %s", api->easy_strerror(attempt->result));
        emit error(code);
        return;
    }
    m_curl = curl;
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (api->easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD) {
        attemptFailed(QAbstractSocket::UnknownSocketError, QStringLiteral("libcurl kept no socket"));
        return;
    }
    if (!platform::setSocketNonBlocking(static_cast<std::uintptr_t>(socket))) {
        attemptFailed(QAbstractSocket::UnknownSocketError,
                      QStringLiteral("the socket cannot be made non-blocking"));
        return;
    }
    m_readNotifier.reset(new QSocketNotifier(qintptr(socket), QSocketNotifier::Read));
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &CurlWebSocketConnection::pump);
    m_writeNotifier.reset(new QSocketNotifier(qintptr(socket), QSocketNotifier::Write));
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, &CurlWebSocketConnection::onWritable);
    m_chunk.resize(int(kReadChunk));
    // The upgrade: written and read here, so that whatever follows the reply stays ours.
    const QByteArray key = WebSocketUpgrade::newKey();
    m_upgrade.reset(new WebSocketUpgrade::ReplyReader(key));
    m_upgradeTimer.start(int(qMax<qint64>(1000, HANDSHAKE_TIMEOUT_MS - m_sinceOpen.elapsed())));
    queueBytes(WebSocketUpgrade::request(m_url, key));
}

void CurlWebSocketConnection::pump() {
    m_resumeTimer.stop();
    if (!m_curl || m_failing)
        return;
    m_readNotifier->setEnabled(true);
    const CurlApi* api = CurlLibrary::api();
    const quint64 generation = m_generation;
    QPointer<CurlWebSocketConnection> self(this);
    auto gone = [&] { return !self || generation != m_generation; };
    QElapsedTimer clock;
    clock.start();
    int work = 0; // messages handed on since the clock was read, a large one counting more
    for (;;) {
        // First what was read already, message by message.
        if (!m_upgrade) {
            WebSocketFrames::Reader::Message message;
            while (m_reader.next(&message)) {
                handle(message);
                if (gone() || m_failing)
                    return;
                work += 1 + message.payload.size() / 1024;
                if (work >= 64) {
                    work = 0;
                    if (clock.elapsed() >= TURN_MS)
                        break;
                }
            }
            if (m_reader.failed()) {
                failFraming(m_reader.closeCode());
                return;
            }
        }
        if (clock.elapsed() >= TURN_MS) {
            resumeNextTurn();
            break;
        }
        // Then more from the socket.
        size_t received = 0;
        const CURLcode rc =
            api->easy_recv(static_cast<CURL*>(m_curl), m_chunk.data(), size_t(m_chunk.size()), &received);
        if (rc == CURLE_AGAIN)
            break;
        const bool linked = !m_upgrade;
        if (rc != CURLE_OK || received == 0) {
            const QString why = rc != CURLE_OK ? QString::fromLatin1(api->easy_strerror(rc))
                                               : QStringLiteral("the server ended the connection");
            if (!linked)
                attemptFailed(QAbstractSocket::RemoteHostClosedError, why);
            else if (m_closeSent && rc == CURLE_OK)
                closed();
            else
                linkBroken(QAbstractSocket::RemoteHostClosedError, why);
            return;
        }
        if (linked) {
            m_reader.append(m_chunk.constData(), qint64(received));
            continue;
        }
        const WebSocketUpgrade::ReplyReader::Status status =
            m_upgrade->feed(m_chunk.constData(), qint64(received));
        if (status == WebSocketUpgrade::ReplyReader::Refused) {
            const QString why = m_upgrade->why();
            qCritical("socket: the upgrade was refused: %s", qPrintable(why));
            attemptFailed(QAbstractSocket::ConnectionRefusedError, why);
            return;
        }
        if (status == WebSocketUpgrade::ReplyReader::Accepted) {
            // What came after the reply is the websocket's first bytes.
            const QByteArray rest = m_upgrade->rest();
            m_upgrade.reset();
            m_upgradeTimer.stop();
            m_reader.append(rest.constData(), rest.size());
            m_state = QAbstractSocket::ConnectedState;
            emit connected();
            if (gone())
                return;
        }
    }
    // Of the pings read, the latest is answered now.
    if (m_pongDue && !m_socketFull)
        writePending();
}

void CurlWebSocketConnection::resumeNextTurn() {
    // A timer, not the socket or a posted event: the event loop serves those before timers, and
    // a peer that keeps the socket readable would then hold the program's own timers back.
    m_readNotifier->setEnabled(false);
    m_resumeTimer.start();
}

void CurlWebSocketConnection::handle(const WebSocketFrames::Reader::Message& message) {
    switch (message.opcode) {
    case WebSocketFrames::Text:
        // By size, not up to the first zero: a text may hold U+0000.
        emit textMessageReceived(QString::fromUtf8(message.payload.constData(), message.payload.size()));
        break;
    case WebSocketFrames::Ping:
        // Answered once the wake-up has read what there is: a later ping replaces this one.
        // Nothing follows a close of this side.
        if (!m_closeSent) {
            m_pongPayload = message.payload;
            m_pongDue = true;
        }
        break;
    case WebSocketFrames::Close: {
        const quint16 answer = WebSocketFrames::closeAnswer(message.payload);
        if (answer == WebSocketFrames::CLOSE_PROTOCOL_ERROR || answer == WebSocketFrames::CLOSE_INVALID_DATA)
            qCritical("socket: the server's close frame is not valid; answered with %d", int(answer));
        if (!m_closeSent) {
            queueFrame(WebSocketFrames::Close, WebSocketFrames::closePayload(answer));
            m_closeSent = true;
        }
        if (!m_failing)
            closed();
        break;
    }
    default:
        break; // pongs, and binary messages (the service sends none)
    }
}

void CurlWebSocketConnection::queueFrame(WebSocketFrames::Opcode opcode, const QByteArray& payload) {
    if (!m_curl || m_closeSent || m_failing)
        return;
    queueBytes(WebSocketFrames::encode(opcode, payload, randomBytes(4)));
}

void CurlWebSocketConnection::queueBytes(const QByteArray& bytes) {
    m_outgoing.append(bytes);
    m_queuedBytes += bytes.size();
    // While the socket is full the write notifier says when there is room again.
    if (!m_socketFull)
        writePending();
    if (m_curl && !m_failing && m_queuedBytes > MAX_QUEUED_BYTES)
        failSoon(QAbstractSocket::SocketResourceError,
                 QStringLiteral("the server takes nothing: %1 bytes wait to be sent").arg(m_queuedBytes));
}

void CurlWebSocketConnection::onWritable() {
    m_socketFull = false;
    m_writeNotifier->setEnabled(false);
    writePending();
}

void CurlWebSocketConnection::writePending() {
    const CurlApi* api = CurlLibrary::api();
    while (m_curl && !m_failing) {
        if (m_current.isEmpty()) {
            if (m_pongDue) {
                m_current = WebSocketFrames::encode(WebSocketFrames::Pong, m_pongPayload, randomBytes(4));
                m_queuedBytes += m_current.size();
                m_pongDue = false;
            } else if (!m_outgoing.isEmpty()) {
                m_current = m_outgoing.takeFirst();
            } else {
                return;
            }
            m_currentWritten = 0;
        }
        // A write that found the socket full is repeated with the same bytes, as TLS requires.
        size_t sent = 0;
        const CURLcode rc =
            api->easy_send(static_cast<CURL*>(m_curl), m_current.constData() + m_currentWritten,
                           size_t(m_current.size() - m_currentWritten), &sent);
        if (rc == CURLE_AGAIN) {
            m_socketFull = true;
            m_writeNotifier->setEnabled(true);
            return;
        }
        if (rc != CURLE_OK) {
            failSoon(QAbstractSocket::NetworkError, QString::fromLatin1(api->easy_strerror(rc)));
            return;
        }
        m_currentWritten += int(sent);
        m_queuedBytes -= qint64(sent);
        if (m_currentWritten >= m_current.size()) {
            m_current.clear();
            m_currentWritten = 0;
        }
    }
}

void CurlWebSocketConnection::failSoon(QAbstractSocket::SocketError code, const QString& why) {
    m_failing = true;
    m_outgoing.clear();
    m_current.clear();
    m_queuedBytes = 0;
    m_pongDue = false;
    if (m_readNotifier)
        m_readNotifier->setEnabled(false);
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    const quint64 generation = m_generation;
    const bool linked = !m_upgrade;
    QMetaObject::invokeMethod(
        this,
        [this, generation, code, why, linked] {
            if (generation != m_generation || !m_curl)
                return;
            if (linked)
                linkBroken(code, why);
            else
                attemptFailed(code, why);
        },
        Qt::QueuedConnection);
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
    if (m_curl && !m_failing) {
        m_state = QAbstractSocket::ClosingState;
        m_closeTimer.start(CLOSE_WAIT_MS);
    }
}

void CurlWebSocketConnection::abort() {
    cancelAttempt();
    m_attempt.reset();
    const bool wasLinked =
        m_state == QAbstractSocket::ConnectedState || m_state == QAbstractSocket::ClosingState;
    release();
    if (wasLinked)
        emit disconnected();
}

void CurlWebSocketConnection::release() {
    ++m_generation;
    m_closeTimer.stop();
    m_resumeTimer.stop();
    m_upgradeTimer.stop();
    m_upgrade.reset();
    m_readNotifier.reset();
    m_writeNotifier.reset();
    if (m_curl) {
        CurlLibrary::api()->easy_cleanup(static_cast<CURL*>(m_curl));
        m_curl = nullptr;
    }
    m_reader = WebSocketFrames::Reader();
    m_outgoing.clear();
    m_current.clear();
    m_currentWritten = 0;
    m_queuedBytes = 0;
    m_pongPayload.clear();
    m_pongDue = false;
    m_socketFull = false;
    m_failing = false;
    m_closeSent = false;
    m_state = QAbstractSocket::UnconnectedState;
}

void CurlWebSocketConnection::attemptFailed(QAbstractSocket::SocketError code, const QString& why) {
    qInfo("socket: connecting failed: %s", qPrintable(why));
    release();
    emit error(code);
}

void CurlWebSocketConnection::linkBroken(QAbstractSocket::SocketError code, const QString& why) {
    qInfo("socket: the link broke: %s", qPrintable(why));
    release();
    QPointer<CurlWebSocketConnection> self(this);
    emit error(code);
    if (self && m_state == QAbstractSocket::UnconnectedState)
        emit disconnected();
}

void CurlWebSocketConnection::failFraming(quint16 closeCode) {
    qCritical("socket: the server broke the websocket's rules (close code %d)", int(closeCode));
    queueFrame(WebSocketFrames::Close, WebSocketFrames::closePayload(closeCode));
    m_closeSent = true;
    if (!m_failing)
        linkBroken(QAbstractSocket::UnknownSocketError, QStringLiteral("framing"));
}

void CurlWebSocketConnection::closed() {
    release();
    emit disconnected();
}
