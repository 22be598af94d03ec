#include "ZDateEdit.h"

#include "CalendarWidget.h"
#include "DateEditSupport.h"

#include <QPushButton>

ZDateEdit::ZDateEdit(QWidget* parent) : QDateEdit(parent) {
    m_popupButton = DateEditSupport::addPopupButton(this, QMargins(0, 0, 20, 0));

    const QString css = DateEditSupport::styleSheet();
    if (!css.isEmpty())
        setStyleSheet(css);

    m_calendar = DateEditSupport::makeCalendar(this, displayFormat());

    m_lastValue = QDateTime::currentDateTime();
    setDateTime(m_lastValue);

    connect(m_popupButton, &QPushButton::clicked, this, &ZDateEdit::showCalendarWidget);
    connect(m_calendar, &CalendarWidget::dayClicked, this, &ZDateEdit::slotDayClicked);
}

ZDateEdit::~ZDateEdit() {
    delete m_calendar;
}

void ZDateEdit::setFormat(const QString& format) {
    m_calendar->setFormat(format);
    setDisplayFormat(format);
}

void ZDateEdit::showCalendarWidget() {
    m_calendar->setDateTime(m_lastValue);
    DateEditSupport::showCalendarAt(m_calendar, this, QPoint(-17, height() - 10));
}

void ZDateEdit::slotDayClicked(QDateTime dt) {
    if (!dt.isValid())
        return;
    m_lastValue = dt;
    setDateTime(dt);
}
