#include "ZTimeEdit.h"

#include "CalendarWidget.h"
#include "DateEditSupport.h"

#include <QPushButton>

ZTimeEdit::ZTimeEdit(QWidget* parent) : QTimeEdit(parent) {
    m_popupButton = DateEditSupport::addPopupButton(this, QMargins(0, 0, 20, 0));

    const QString css = DateEditSupport::styleSheet();
    if (!css.isEmpty())
        setStyleSheet(css);

    m_calendar = DateEditSupport::makeCalendar(this, displayFormat());

    m_lastValue = QDateTime::currentDateTime();
    setDateTime(m_lastValue);

    connect(m_popupButton, &QPushButton::clicked, this, &ZTimeEdit::showCalendarWidget);
    connect(m_calendar, &CalendarWidget::dayClicked, this, &ZTimeEdit::slotDayClicked);
}

ZTimeEdit::~ZTimeEdit() {
    delete m_calendar;
}

void ZTimeEdit::setFormat(const QString& format) {
    m_calendar->setFormat(format);
    setDisplayFormat(format);
}

void ZTimeEdit::showCalendarWidget() {
    m_calendar->setDateTime(m_lastValue);
    DateEditSupport::showCalendarAt(m_calendar, this, QPoint(-17, height() - 10));
}

void ZTimeEdit::slotDayClicked(QDateTime dt) {
    if (!dt.isValid())
        return;
    m_lastValue = dt;
    setDateTime(dt);
}
