#include "ScreenOverlay.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {
// The black laid over the still, out of 255.
constexpr int kDimAlpha = 100;
} // namespace

ScreenOverlay::ScreenOverlay(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose, true);
    setAttribute(Qt::WA_QuitOnClose, false);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    setWindowState(Qt::WindowFullScreen | Qt::WindowActive);
}

void ScreenOverlay::grabDesktop() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        screenOrigin = screen->geometry().topLeft();
        // Window 0 is the whole desktop.
        const QSize size = screen->geometry().size();
        screenPixmap = screen->grabWindow(0, 0, 0, size.width(), size.height());
        if (screenPixmap.isNull()) {
            const qreal ratio = screen->devicePixelRatio();
            screenPixmap = QPixmap(screen->geometry().size() * ratio);
            screenPixmap.setDevicePixelRatio(ratio);
            screenPixmap.fill(Qt::black);
        }
    }
    const qreal ratio = screenPixmap.devicePixelRatio();
    screenWidth = qRound(screenPixmap.width() / ratio);
    screenHeight = qRound(screenPixmap.height() / ratio);
}

void ScreenOverlay::paintDimmed(QPainter& painter) {
    painter.drawPixmap(0, 0, screenPixmap);
    painter.fillRect(QRect(0, 0, screenWidth, screenHeight), QColor(0, 0, 0, kDimAlpha));
}

QPixmap ScreenOverlay::stillPart(const QRect& rect) const {
    if (rect.isEmpty())
        return QPixmap();
    const qreal ratio = screenPixmap.devicePixelRatio();
    const QRect pixels(qRound(rect.x() * ratio), qRound(rect.y() * ratio), qRound(rect.width() * ratio),
                       qRound(rect.height() * ratio));
    QPixmap part = screenPixmap.copy(pixels);
    part.setDevicePixelRatio(ratio);
    return part;
}
