#include "ChoosePointScreen.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ChoosePointScreen::ChoosePointScreen(QWidget* parent) : ScreenOverlay(parent) {
    setObjectName(QStringLiteral("ChoosePointScreen"));
    setCursor(Qt::SizeAllCursor);
    grabDesktop();
}

void ChoosePointScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintDimmed(painter);
}

void ChoosePointScreen::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        finish(event->pos() + screenOrigin);
}

void ChoosePointScreen::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        finish(QPoint(-1, -1));
}

void ChoosePointScreen::finish(const QPoint& point) {
    if (m_done)
        return;
    m_done = true;
    close();
    emit choosPoint(point);
}
