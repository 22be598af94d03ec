#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// The service constants of the build: where the payment service is, what kind of client this is
// and which version, and the keys with which requests are signed and logged texts encrypted.
// They come from the generated BuildSettings.h (never from "config.ini"), are built before main
// runs and are not changed while the program runs.
class GlobalConst {
public:
    static const QByteArray APP_TYPE;     // "pc_v3"
    static const QByteArray VERSION_NAME; // "3.1.2"
    static constexpr int VERSION_CODE = 6;

    // "https://" and the service host[:port]: no path, no trailing slash.
    static const QByteArray& BASE_URL;
    // The full check-update address: BASE_URL followed by "/api/Rest/checkUpdate".
    static const QByteArray& CHECK_UPDATE_URL;
    // "wss://", the same host without the HTTPS port, ":" and the websocket port; no path.
    static const QByteArray& SOCKET_URL;

    static const QByteArray AES_KEY;  // 16 ASCII letters and digits
    static const QByteArray SIGN_KEY; // 32 printable ASCII characters
    static const QColor THEME_COLOR;  // "#147BD1"

    // A CA certificate file (PEM) trusted for the service besides the system store; empty when
    // the build names none.
    static const QString EXTRA_CA;

    // Tests only: points the three addresses at a local service. Allowed once per process and
    // before the first request is made; a second call, or an address that is not "https://host"
    // / "wss://host" without a path, changes nothing and returns false.
    static bool setServiceAddressesForTesting(const QByteArray& baseUrl, const QByteArray& socketUrl);

    // The websocket address for a service host given as host[:port]: the port, if any, is
    // replaced by socketPort.
    static QByteArray socketUrlFor(const QByteArray& serviceHost, int socketPort);
};
