#include "ProxyManage.h"

#include "CacheManage.h"
#include "CurlHelper.h"
#include "SettingHelper.h"
#include "SocketAction.h"
#include "ui/KvRunnable.h"
#include "ui/KvUiManage.h"

#include "PixmapUtil.h"

#include <QMutex>
#include <QThreadPool>

#include <atomic>

namespace {

// Any public HTTPS page will do: only whether it can be fetched through the proxy matters.
const QByteArray kTestPage = QByteArrayLiteral("https://www.baidu.com/");

QMutex s_testPageMutex;
QByteArray s_testPage = kTestPage;
std::atomic<int> s_testTimeoutMs{ProxyManage::TEST_TIMEOUT_MS};

QByteArray testPage() {
    QMutexLocker locker(&s_testPageMutex);
    return s_testPage;
}

// The proxy tests wait on the network for up to their time-out, so they get threads of their own
// and never hold the shared pool that the service requests need.
QThreadPool* testPool() {
    static QThreadPool* pool = [] {
        QThreadPool* made = new QThreadPool();
        made->setMaxThreadCount(2);
        return made;
    }();
    return pool;
}

} // namespace

void ProxyManage::applyProxy() {
    CacheManage* cache = CacheManage::getInstance();
    SettingProxy& setting = cache->settingProxy;
    SettingHelper::load(&setting);
    if (setting.isOpen()) {
        cache->curlProxy = (setting.address() + QLatin1Char(':') + setting.port()).toUtf8().toStdString();
        if (!setting.userName().isEmpty())
            cache->curlProxyUserPwd =
                (setting.userName() + QLatin1Char(':') + setting.password()).toUtf8().toStdString();
    }
    cache->publishRequestContext();
    // Not QNetworkProxy::setApplicationProxy: that would also send the TCP connections to the
    // shop's network printers through the proxy.
    SocketAction::getInstance()->setProxy(serviceProxy());
    // Pictures from the service (logos, codes) travel the same way.
    PixmapUtil::setProxy(serviceProxy());
}

QNetworkProxy ProxyManage::serviceProxy() {
    const SettingProxy& setting = CacheManage::getInstance()->settingProxy;
    if (!setting.isOpen())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QNetworkProxy proxy(QNetworkProxy::Socks5Proxy);
    proxy.setHostName(setting.address());
    proxy.setPort(static_cast<quint16>(setting.port().toUInt()));
    proxy.setUser(setting.userName());
    proxy.setPassword(setting.password());
    return proxy;
}

void ProxyManage::testProxy(const QByteArray& proxy, const QByteArray& credentials,
                            std::function<void(QString)> onResult) {
    const std::string url = testPage().toStdString();
    const int timeoutMs = testTimeoutMs();
    const std::string proxyText = proxy.toStdString();
    const std::string userPwd = credentials.toStdString();
    testPool()->start(new KvRunnable([url, timeoutMs, proxyText, userPwd, onResult] {
        std::string page;
        const int code = CurlHelper::get(url, &page, proxyText, userPwd, timeoutMs);
        const QString text = code == 0 ? QStringLiteral("连接成功")
                                       : QStringLiteral("连接失败：") + CurlHelper::errorText(code);
        emit KvUiManage::getInstance()->runOnUi([onResult, text] { onResult(text); });
    }));
}

int ProxyManage::testTimeoutMs() {
    return s_testTimeoutMs.load();
}

void ProxyManage::setTestPageForTesting(const QByteArray& url) {
    QMutexLocker locker(&s_testPageMutex);
    s_testPage = url.isEmpty() ? kTestPage : url;
}

void ProxyManage::setTestTimeoutForTesting(int ms) {
    s_testTimeoutMs.store(ms > 0 ? ms : TEST_TIMEOUT_MS);
}
