#pragma once

// A shown, frameless window that paints one amount strip (DigitStrip.h) at (kStripX, kStripY) on
// a light background: a stand-in for the POS screen that screen-digit capture reads. Offscreen, a
// grab of the desktop works only inside one shown window.

#include "DigitStrip.h"

#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

class StripWindow : public QWidget {
public:
    static constexpr int kStripX = 20, kStripY = 20;

    explicit StripWindow(const QRect& geometry) {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(geometry);
    }
    void showText(const QString& text, const digitstrip::Style& style) {
        m_strip = text.isEmpty() ? QImage() : digitstrip::render(text, style);
        repaint();
    }
    // Waits until a grab of the screen shows what the window painted: nothing covers it, and the
    // platform has put the new picture on the display (which it may do after the paint returned).
    // False when the screen does not show it in time.
    bool waitUntilOnScreen(int timeoutMs = 5000) {
        const QImage painted = grab().toImage().convertToFormat(QImage::Format_RGB32);
        return QTest::qWaitFor(
            [this, &painted] {
                const QImage shown = screen()->grabWindow(0, x(), y(), width(), height()).toImage();
                return shown.convertToFormat(QImage::Format_RGB32) == painted;
            },
            timeoutMs);
    }
    // The strip's corner on the screen.
    QPoint stripOrigin() const { return pos() + QPoint(kStripX, kStripY); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(245, 245, 240));
        if (!m_strip.isNull())
            painter.drawImage(kStripX, kStripY, m_strip);
    }

private:
    QImage m_strip;
};
