#include "WebSocketConnection.h"

#ifdef PELTO_WEBSOCKET_QT
#include "QtWebSocketConnection.h"
#endif
#ifdef PELTO_WEBSOCKET_CURL
#include "CurlWebSocketConnection.h"
#endif

namespace {

WebSocketConnection::Backend s_backend = WebSocketConnection::builtBackends().value(0);

} // namespace

QList<WebSocketConnection::Backend> WebSocketConnection::builtBackends() {
    QList<Backend> backends;
#ifdef PELTO_WEBSOCKET_QT
    backends << Backend::Qt;
#endif
#ifdef PELTO_WEBSOCKET_CURL
    backends << Backend::Curl;
#endif
    return backends;
}

QString WebSocketConnection::backendName(Backend backend) {
    return backend == Backend::Qt ? QStringLiteral("qt") : QStringLiteral("curl");
}

WebSocketConnection::Backend WebSocketConnection::backend() {
    return s_backend;
}

bool WebSocketConnection::setBackendForTesting(Backend backend) {
    if (!builtBackends().contains(backend))
        return false;
#ifdef PELTO_WEBSOCKET_CURL
    if (backend == Backend::Curl && !CurlWebSocketConnection::isSupported())
        return false;
#endif
    s_backend = backend;
    return true;
}

std::unique_ptr<WebSocketConnection> WebSocketConnection::create() {
#ifdef PELTO_WEBSOCKET_QT
    if (s_backend == Backend::Qt)
        return std::unique_ptr<WebSocketConnection>(new QtWebSocketConnection());
#endif
#ifdef PELTO_WEBSOCKET_CURL
    return std::unique_ptr<WebSocketConnection>(new CurlWebSocketConnection());
#else
    return nullptr;
#endif
}

WebSocketConnection::~WebSocketConnection() = default;
