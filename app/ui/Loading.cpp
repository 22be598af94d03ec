#include "Loading.h"

#include "UiTimings.h"

#include <QPainter>
#include <QtMath>

namespace {
// The theme blue (GlobalConst::THEME_COLOR of the service constants).
constexpr char kThemeColor[] = "#147BD1";
constexpr float kDegreesToRadians = 0.017453292f;
} // namespace

Loading::Loading(QWidget* parent)
    : QWidget(parent), m_color(QString::fromLatin1(kThemeColor)),
      m_interval(UiTimings::current().spinnerFrameMs) {
    connect(&m_timer, &QTimer::timeout, this, &Loading::refresh);
}

void Loading::start() {
    m_timer.setInterval(m_interval);
    m_timer.start();
}

void Loading::stop() {
    m_timer.stop();
}

void Loading::setColor(QColor color) {
    m_color = color;
}

void Loading::setDotCount(int count) {
    m_dotCount = qMax(2, count);
}

void Loading::setMaxDiameter(float diameter) {
    m_maxDiameter = diameter;
}

void Loading::setMinDiameter(float diameter) {
    m_minDiameter = diameter;
}

void Loading::refresh() {
    repaint();
}

void Loading::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutRing();
}

void Loading::layoutRing() {
    m_side = static_cast<float>(qMin(width(), height()));
    const float half = m_side * 0.5f;
    m_orbitRadius = half - m_maxDiameter * 0.5f - 1;
    const float radiusStep = (m_maxDiameter - m_minDiameter) / (m_dotCount - 1) * 0.5f;
    const float angleStep = 360.0f / m_dotCount;
    m_radii.clear();
    m_centres.clear();
    for (int i = 0; i < m_dotCount; ++i) {
        m_radii.append(m_maxDiameter * 0.5f - i * radiusStep);
        const float angle = -(i * angleStep) * kDegreesToRadians;
        m_centres.append(
            QPointF(half + std::cos(angle) * m_orbitRadius, half - std::sin(angle) * m_orbitRadius));
    }
}

void Loading::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_color);
    painter.setBrush(QBrush(m_color, Qt::SolidPattern));
    const int count = m_centres.size();
    for (int i = 0; i < count; ++i) {
        painter.setPen(m_color);
        const float r = m_radii.at(((m_frame - i) % count + count) % count);
        const QPointF& centre = m_centres.at(i);
        painter.drawEllipse(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r));
    }
    ++m_frame;
}
