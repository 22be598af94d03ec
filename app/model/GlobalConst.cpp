#include "GlobalConst.h"

#include "BuildSettings.h"

namespace {

const char kCheckUpdatePath[] = "/api/Rest/checkUpdate";

// host[:port] without the port; an IPv6 address keeps its brackets.
QByteArray hostWithoutPort(const QByteArray& serviceHost) {
    if (serviceHost.startsWith('[')) {
        const int end = serviceHost.indexOf(']');
        return end < 0 ? serviceHost : serviceHost.left(end + 1);
    }
    const int colon = serviceHost.indexOf(':');
    return colon < 0 ? serviceHost : serviceHost.left(colon);
}

// "scheme://host" with a non-empty host and nothing after it.
bool isRootAddress(const QByteArray& url, const QByteArray& scheme) {
    if (!url.startsWith(scheme))
        return false;
    const QByteArray host = url.mid(scheme.size());
    return !host.isEmpty() && !host.contains('/') && !host.contains('?') && !host.contains('#') &&
           !host.contains(' ');
}

QByteArray s_baseUrl = QByteArrayLiteral("https://") + PELTO_SERVICE_HOST;
QByteArray s_checkUpdateUrl = s_baseUrl + kCheckUpdatePath;
QByteArray s_socketUrl = GlobalConst::socketUrlFor(PELTO_SERVICE_HOST, PELTO_SOCKET_PORT);
bool s_addressesSetForTesting = false;

} // namespace

const QByteArray GlobalConst::APP_TYPE = QByteArrayLiteral("pc_v3");
const QByteArray GlobalConst::VERSION_NAME = QByteArrayLiteral(PELTO_VERSION_NAME);
const QByteArray& GlobalConst::BASE_URL = s_baseUrl;
const QByteArray& GlobalConst::CHECK_UPDATE_URL = s_checkUpdateUrl;
const QByteArray& GlobalConst::SOCKET_URL = s_socketUrl;
const QByteArray GlobalConst::AES_KEY = QByteArrayLiteral(PELTO_AES_KEY);
const QByteArray GlobalConst::SIGN_KEY = QByteArrayLiteral(PELTO_SIGN_KEY);
const QColor GlobalConst::THEME_COLOR = QColor(QStringLiteral("#147BD1"));
const QString GlobalConst::EXTRA_CA = QStringLiteral(PELTO_EXTRA_CA);

QByteArray GlobalConst::socketUrlFor(const QByteArray& serviceHost, int socketPort) {
    return "wss://" + hostWithoutPort(serviceHost) + ':' + QByteArray::number(socketPort);
}

bool GlobalConst::setServiceAddressesForTesting(const QByteArray& baseUrl, const QByteArray& socketUrl) {
    if (s_addressesSetForTesting || !isRootAddress(baseUrl, "https://") ||
        !isRootAddress(socketUrl, "wss://"))
        return false;
    s_addressesSetForTesting = true;
    s_baseUrl = baseUrl;
    s_checkUpdateUrl = baseUrl + kCheckUpdatePath;
    s_socketUrl = socketUrl;
    return true;
}
