#include "DayLabel.h"

#include <QPainter>
#include <QVariant>

namespace {
const char* const kTypeProperty = "type";
constexpr int kCircleRadius = 12;
const QColor kHighlight("#117dd9");
const QColor kTodayText("#147BD1");
const QColor kGreyText("#999999");
const QColor kDayText("#333333");
} // namespace

DayLabel::DayLabel(QWidget* parent) : QLabel(parent) {
    setProperty(kTypeProperty, static_cast<int>(Weekday));
}

void DayLabel::setDay(int day, int type) {
    m_day = day;
    m_text = QString::number(day);
    setText(m_text);
    setProperty(kTypeProperty, type);
    // A cell that turned grey under a resting mouse must not keep its hover circle.
    if (isOtherMonth())
        m_hovered = false;
}

int DayLabel::type() const {
    return property(kTypeProperty).toInt();
}

bool DayLabel::isOtherMonth() const {
    const int t = type();
    return t == PrevMonth || t == NextMonth;
}

void DayLabel::setSelected(bool selected) {
    m_selected = selected;
    update();
}

void DayLabel::enterEvent(QEvent* event) {
    if (!isOtherMonth()) {
        m_hovered = true;
        update();
    }
    QLabel::enterEvent(event);
}

void DayLabel::leaveEvent(QEvent* event) {
    if (!isOtherMonth()) {
        m_hovered = false;
        update();
    }
    QLabel::leaveEvent(event);
}

void DayLabel::mousePressEvent(QMouseEvent* event) {
    emit signalClicked(type(), m_day);
    QLabel::mousePressEvent(event);
}

void DayLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
}

void DayLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPoint centre((width() - 1) / 2, (height() - 1) / 2);

    if (m_hovered || m_selected) {
        painter.setBrush(QBrush(kHighlight, Qt::SolidPattern));
        painter.setPen(QPen(kHighlight, 1, Qt::SolidLine));
        painter.drawEllipse(centre, kCircleRadius, kCircleRadius);
        painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    } else {
        switch (type()) {
        case Today:
            painter.setPen(QPen(kHighlight, 1, Qt::SolidLine));
            painter.drawEllipse(centre, kCircleRadius, kCircleRadius);
            painter.setPen(QPen(kTodayText, 1, Qt::SolidLine));
            break;
        case PrevMonth:
        case NextMonth:
            painter.setPen(QPen(kGreyText, 1, Qt::SolidLine));
            break;
        case Weekday:
        case Weekend:
            painter.setPen(QPen(kDayText, 1, Qt::SolidLine));
            break;
        default:
            return;
        }
    }
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
