#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QString>

#include <functional>

// The one SOCKS5 proxy through which the program reaches the payment service: the saved setting
// (CacheManage::settingProxy) applied to every transport that talks to the service, and the test
// of a proxy before it is saved.
//
// The proxy is given to the service's transports only (the websocket, the two libcurl strings
// of the request layer, the picture downloads of PixmapUtil, and serviceProxy() for any other Qt
// connection to the service); it is
// not made Qt's application-wide proxy, so connections inside the shop's network (network
// receipt printers) never go through it.
class ProxyManage : public QObject {
    Q_OBJECT
public:
    ProxyManage() = delete;

    // Loads the saved setting into the cache and applies it. GUI thread.
    static void applyProxy();
    // The saved setting as a Qt proxy: SOCKS5 when it is switched on, no proxy otherwise.
    static QNetworkProxy serviceProxy();

    // GETs a fixed public HTTPS page through proxy ("host:port"), sending credentials
    // ("user:password") when they are not empty, and calls onResult on the GUI thread with
    // "连接成功" or "连接失败：" and the transfer's error text. The transfer runs on a small pool of
    // its own, never the shared one, and gives up after testTimeoutMs().
    static void testProxy(const QByteArray& proxy, const QByteArray& credentials,
                          std::function<void(QString)> onResult);

    static constexpr int TEST_TIMEOUT_MS = 10000;
    static int testTimeoutMs();
    // Tests only: the page fetched by the test and its time-out (0 or less: the default).
    static void setTestPageForTesting(const QByteArray& url);
    static void setTestTimeoutForTesting(int ms);
};
