#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QTimer>
#include <QWidget>

// A painted spinner: a ring of dots of falling sizes whose largest dot runs round the ring,
// one position clockwise per frame (50 ms). Its owner starts it when shown and stops it when
// closed. Colour, dot count and diameters take effect at the next resize.
class Loading : public QWidget {
    Q_OBJECT
public:
    explicit Loading(QWidget* parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    void setColor(QColor color);
    QColor color() const { return m_color; }
    // At least 2 dots; a smaller count is taken as 2.
    void setDotCount(int count);
    void setMaxDiameter(float diameter);
    void setMinDiameter(float diameter);

    // The ring as last laid out: orbit radius, dot radii and dot centres.
    float orbitRadius() const { return m_orbitRadius; }
    const QList<float>& dotRadii() const { return m_radii; }
    const QList<QPointF>& dotCentres() const { return m_centres; }
    int frame() const { return m_frame; }

public slots:
    // Repaints at once (a synchronous repaint).
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRing();

    int m_frame = 0;
    QColor m_color;
    int m_dotCount = 8;
    float m_minDiameter = 2.0f;
    float m_maxDiameter = 6.0f;
    int m_interval;
    QTimer m_timer;
    float m_side = 0;
    float m_orbitRadius = 0;
    QList<float> m_radii;
    QList<QPointF> m_centres;
};
