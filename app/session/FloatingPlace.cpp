#include "FloatingPlace.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <limits>

namespace {

// The squared distance from a point to the nearest point of a rectangle (0 inside it).
qint64 distanceSquared(const QPoint& point, const QRect& rect) {
    const qint64 dx = point.x() < rect.left()    ? rect.left() - point.x()
                      : point.x() > rect.right() ? point.x() - rect.right()
                                                 : 0;
    const qint64 dy = point.y() < rect.top()      ? rect.top() - point.y()
                      : point.y() > rect.bottom() ? point.y() - rect.bottom()
                                                  : 0;
    return dx * dx + dy * dy;
}

} // namespace

QPoint FloatingPlace::defaultPosition() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QPoint(0, 0);
    return QPoint(screen->size().width() * 80 / 100, screen->virtualGeometry().height() * 10 / 100);
}

QPoint FloatingPlace::onScreen(const QPoint& pos, const QSize& size) {
    const QRect window(pos, size);
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QScreen* screen : screens) {
        if (screen->geometry().intersects(window))
            return pos;
        const qint64 distance = distanceSquared(window.center(), screen->availableGeometry());
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    if (!nearest)
        return pos;
    const QRect area = nearest->availableGeometry();
    const int x = qMax(area.left(), qMin(pos.x(), area.right() + 1 - size.width()));
    const int y = qMax(area.top(), qMin(pos.y(), area.bottom() + 1 - size.height()));
    return QPoint(x, y);
}
