#include "PixmapUtil.h"

#include "TlsTrust.h"

#include "BuildSettings.h"

#include <QBuffer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <atomic>

namespace {
// Larger sides than this cannot be painted on.
constexpr qint64 kMaxSide = 32767;

std::atomic<int> g_loadUrlTimeoutMs{0};

QMutex g_proxyMutex;
QNetworkProxy g_proxy(QNetworkProxy::DefaultProxy);

} // namespace

QByteArray PixmapUtil::QImage2Base64(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        return QByteArray();
    return bytes.toBase64();
}

QPixmap PixmapUtil::circlePixmap(const QPixmap& pixmap, const int& radius) {
    if (pixmap.isNull())
        return pixmap;
    const qint64 side = 2 * static_cast<qint64>(radius);
    if (side <= 0 || side > kMaxSide)
        return QPixmap();
    const int s = static_cast<int>(side);
    QPixmap result(s, s);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, s, s));
    painter.setClipPath(circle);
    painter.drawPixmap(QRect(0, 0, s, s), pixmap);
    painter.end();
    return result;
}

QPixmap PixmapUtil::radiusPixmap(const QPixmap& pixmap, const int& roundness) {
    if (pixmap.isNull())
        return pixmap;
    QPixmap result(pixmap.size());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(result.rect()), roundness, roundness, Qt::RelativeSize);
    painter.setClipPath(rounded);
    painter.drawPixmap(result.rect(), pixmap);
    painter.end();
    return result;
}

void PixmapUtil::setLoadUrlTimeout(int ms) {
    g_loadUrlTimeoutMs.store(ms > 0 ? ms : 0);
}

int PixmapUtil::loadUrlTimeout() {
    const int ms = g_loadUrlTimeoutMs.load();
    return ms > 0 ? ms : kLoadUrlTimeoutMs;
}

void PixmapUtil::setProxy(const QNetworkProxy& proxy) {
    QMutexLocker lock(&g_proxyMutex);
    g_proxy = proxy;
}

QNetworkProxy PixmapUtil::proxy() {
    QMutexLocker lock(&g_proxyMutex);
    return g_proxy;
}

void PixmapUtil::loadUrl(QString url, std::function<void(QPixmap)> callback) {
    if (!callback)
        return;
    auto* manager = new QNetworkAccessManager;
    manager->setProxy(proxy());
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Only web addresses are fetched; the answer still comes through the event loop.
        QTimer::singleShot(0, manager, [manager, callback]() {
            manager->deleteLater();
            callback(QPixmap());
        });
        return;
    }

    QNetworkRequest request(address);
    request.setSslConfiguration(TlsTrust::verifiedConfiguration());
    QNetworkReply* reply = manager->get(request);

    auto* timer = new QTimer(manager);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply]() { reply->abort(); });
    timer->start(loadUrlTimeout());

    QObject::connect(reply, &QNetworkReply::finished, manager, [manager, reply, timer, callback]() {
        timer->stop();
        QPixmap pixmap;
        if (reply->error() == QNetworkReply::NoError)
            pixmap.loadFromData(reply->readAll());
        reply->deleteLater();
        manager->deleteLater();
        callback(pixmap);
    });
}
