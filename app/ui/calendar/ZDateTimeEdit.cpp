#include "ZDateTimeEdit.h"

#include "CalendarWidget.h"
#include "DateEditSupport.h"

#include <QPushButton>

ZDateTimeEdit::ZDateTimeEdit(QWidget* parent) : QDateTimeEdit(parent) {
    m_popupButton = DateEditSupport::addPopupButton(this, QMargins(0, 0, 0, 0));
    m_popupButton->setWhatsThis(QStringLiteral("theme_label"));
    m_popupButton->setStyleSheet(QStringLiteral("padding:6px"));

    const QString css = DateEditSupport::styleSheet();
    if (!css.isEmpty())
        setStyleSheet(css);

    setDateTime(QDateTime::currentDateTime());
    connect(m_popupButton, &QPushButton::clicked, this, &ZDateTimeEdit::showCalendarWidget);
}

ZDateTimeEdit::~ZDateTimeEdit() {
    delete m_calendar;
}

void ZDateTimeEdit::setFormat(const QString& format) {
    if (m_calendar)
        m_calendar->setFormat(format);
    setDisplayFormat(format);
}

void ZDateTimeEdit::showCalendarWidget() {
    if (!m_calendar) {
        m_calendar = DateEditSupport::makeCalendar(this, displayFormat());
        connect(m_calendar, &CalendarWidget::dayClicked, this, &ZDateTimeEdit::slotDayClicked);
    }
    m_calendar->setDateTime(dateTime());
    DateEditSupport::showCalendarAt(m_calendar, this, QPoint(0, height() + 5));
}

void ZDateTimeEdit::slotDayClicked(QDateTime dt) {
    if (dt.isValid())
        setDateTime(dt);
}
