#pragma once

#include "kvcommonlib_global.h"

#include <QByteArray>
#include <QImage>
#include <QNetworkProxy>
#include <QPixmap>
#include <QString>

#include <functional>

// Image helpers: a cheap text key of an image, round and rounded crops, and the download of a picture.
class KVCOMMONLIB_EXPORT PixmapUtil {
public:
    // How long a download may take before it counts as failed.
    static constexpr int kLoadUrlTimeoutMs = 15000;

    // The image written as BMP into memory, Base64-encoded; equal images give equal texts.
    static QByteArray QImage2Base64(const QImage& image);

    // The picture scaled into a 2·radius square and cut to the circle inscribed in it; the rest is
    // transparent. A null picture is returned as it is.
    static QPixmap circlePixmap(const QPixmap& pixmap, const int& radius);

    // The picture, same size, cut to a rounded rectangle covering all of it. roundness is the
    // painter's relative corner size, 0 (square corners) to 99 (fully rounded), the same in both
    // directions: the corner radius is roundness / 100 of half the width (horizontally) and of half
    // the height (vertically). A null picture is returned as it is.
    static QPixmap radiusPixmap(const QPixmap& pixmap, const int& roundness);

    // Starts an HTTP(S) GET of url and returns at once. When it ends, the callback gets the picture
    // made from the whole body, or a null pixmap when the download failed (network or TLS error,
    // HTTP error status, time-out) or the data is no picture. It is called exactly once, on the
    // calling thread, which must run an event loop. An empty callback starts nothing.
    // TLS peers are always verified (the system store plus the build's extra CA, if any). The
    // download goes through the proxy last given to setProxy.
    static void loadUrl(QString url, std::function<void(QPixmap)> callback);

    // The proxy of later downloads (the program gives the saved proxy of the service, or
    // NoProxy). Until it is set, downloads use Qt's default proxy. Any thread.
    static void setProxy(const QNetworkProxy& proxy);
    static QNetworkProxy proxy();

    // Tests shorten the download time-out here; 0 or less goes back to kLoadUrlTimeoutMs.
    static void setLoadUrlTimeout(int ms);
    static int loadUrlTimeout();
};
