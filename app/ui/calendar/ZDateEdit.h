#pragma once

#include <QDateEdit>
#include <QDateTime>

class QPushButton;
class CalendarWidget;

// The date-only variant of ZDateTimeEdit: its calendar popup exists from construction and
// opens on the value last picked in it (or the construction time), not on typed text.
class ZDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit ZDateEdit(QWidget* parent = nullptr);
    ~ZDateEdit() override;

    // The display format of the edit and of its calendar.
    void setFormat(const QString& format);
    CalendarWidget* calendar() const { return m_calendar; }
    QPushButton* popupButton() const { return m_popupButton; }
    // The value set at construction or by the last pick in the popup.
    QDateTime lastValue() const { return m_lastValue; }

public slots:
    void showCalendarWidget();
    void slotDayClicked(QDateTime dt);

private:
    QPushButton* m_popupButton = nullptr;
    CalendarWidget* m_calendar = nullptr;
    QDateTime m_lastValue;
};
