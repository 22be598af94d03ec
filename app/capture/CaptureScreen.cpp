#include "CaptureScreen.h"

#include "ui/KvUiManage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CaptureScreen::CaptureScreen(QWidget* parent) : ScreenOverlay(parent) {
    setObjectName(QStringLiteral("CaptureScreen"));
    grabDesktop();
    setCursor(Qt::CrossCursor);
}

QRect CaptureScreen::spanned(const QPoint& a, const QPoint& b) {
    const int width = qAbs(a.x() - b.x());
    const int height = qAbs(a.y() - b.y());
    return QRect(qMin(a.x(), b.x()), qMin(a.y(), b.y()), width == 0 ? 1 : width, height == 0 ? 1 : height);
}

QPoint CaptureScreen::onScreen(const QPoint& point) const {
    return QPoint(qBound(0, point.x(), qMax(0, screenWidth - 1)),
                  qBound(0, point.y(), qMax(0, screenHeight - 1)));
}

QPoint CaptureScreen::moveOffset() const {
    QPoint offset = moveEndPoint - moveBeginPoint;
    const QRect rect = spanned(beginPoint, endPoint);
    if (rect.left() + offset.x() < 0)
        offset.setX(-rect.left());
    if (rect.top() + offset.y() < 0)
        offset.setY(-rect.top());
    // right() and bottom() are the last column and row inside the rectangle.
    if (rect.right() + offset.x() > screenWidth - 1)
        offset.setX(screenWidth - 1 - rect.right());
    if (rect.bottom() + offset.y() > screenHeight - 1)
        offset.setY(screenHeight - 1 - rect.bottom());
    return offset;
}

QRect CaptureScreen::movedRect() {
    const QPoint offset = moveOffset();
    const QPoint begin = beginPoint + offset;
    const QPoint end = endPoint + offset;
    if (captureState == CaptureState::Moved) {
        beginPoint = begin;
        endPoint = end;
        moveBeginPoint = QPoint();
        moveEndPoint = QPoint();
    }
    return spanned(begin, end);
}

QRect CaptureScreen::selectedRect() {
    switch (captureState) {
    case CaptureState::Selecting:
    case CaptureState::Selected:
        return spanned(beginPoint, endPoint);
    case CaptureState::Moving:
    case CaptureState::Moved:
        return movedRect();
    case CaptureState::Idle:
        break;
    }
    return QRect(0, 0, 0, 0);
}

void CaptureScreen::drawSelection() {
    paintedRect = selectedRect();
    selectedPixmap = stillPart(paintedRect);
}

void CaptureScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintDimmed(painter);
    if (captureState == CaptureState::Idle)
        return;
    drawSelection();
    painter.drawPixmap(paintedRect.topLeft(), selectedPixmap);
    painter.setPen(QPen(Qt::red, 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(paintedRect);
}

void CaptureScreen::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        cancel();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint position = onScreen(event->pos());
    if (captureState == CaptureState::Idle) {
        captureState = CaptureState::Selecting;
        beginPoint = position;
        endPoint = position;
    } else if ((captureState == CaptureState::Selected || captureState == CaptureState::Moved) &&
               selectedRect().contains(event->pos())) {
        captureState = CaptureState::Moving;
        moveBeginPoint = event->pos();
        moveEndPoint = event->pos();
    }
}

void CaptureScreen::mouseMoveEvent(QMouseEvent* event) {
    if (captureState == CaptureState::Selecting) {
        endPoint = onScreen(event->pos());
        update();
    } else if (captureState == CaptureState::Moving) {
        moveEndPoint = event->pos();
        update();
    }
    if (selectedRect().contains(event->pos()))
        setCursor(Qt::SizeAllCursor);
    else if (captureState == CaptureState::Selected || captureState == CaptureState::Moved)
        setCursor(Qt::ArrowCursor);
    else
        setCursor(Qt::CrossCursor);
}

void CaptureScreen::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (captureState == CaptureState::Selecting) {
        captureState = CaptureState::Selected;
        endPoint = onScreen(event->pos());
        update();
    } else if (captureState == CaptureState::Moving) {
        captureState = CaptureState::Moved;
        moveEndPoint = event->pos();
        update();
    }
}

void CaptureScreen::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        confirm();
}

void CaptureScreen::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirm();
        break;
    default:
        break;
    }
}

void CaptureScreen::cancel() {
    if (m_done)
        return;
    m_done = true;
    close();
    if (QWidget* form = KvUiManage::getInstance()->currentForm)
        form->setVisible(true);
}

void CaptureScreen::confirm() {
    if (m_done)
        return;
    m_done = true;
    // What the last paint would show now, also when no paint came after the last input.
    if (captureState != CaptureState::Idle)
        drawSelection();
    const QPixmap image = selectedPixmap;
    const QRect rect = paintedRect.isEmpty() ? paintedRect : paintedRect.translated(screenOrigin);
    close();
    emit signalCompleteCature(image, rect);
}
