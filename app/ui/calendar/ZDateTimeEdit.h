#pragma once

#include <QDateTimeEdit>

class QPushButton;
class CalendarWidget;

// The date-time field of the query pages: a spin edit without spin buttons and with a small
// calendar button at its right end that opens the calendar popup under the field. Every pick
// in the popup is copied into the field at once; the popup opens on the field's current value.
class ZDateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit ZDateTimeEdit(QWidget* parent = nullptr);
    ~ZDateTimeEdit() override;

    // The display format of the edit and of its calendar, e.g. "yyyy-MM-dd hh:mm:ss".
    void setFormat(const QString& format);
    // The popup; null until the first opening.
    CalendarWidget* calendar() const { return m_calendar; }
    QPushButton* popupButton() const { return m_popupButton; }

public slots:
    void showCalendarWidget();
    void slotDayClicked(QDateTime dt);

private:
    QPushButton* m_popupButton = nullptr;
    CalendarWidget* m_calendar = nullptr;
};
