#pragma once

#include <QDateTime>
#include <QVector>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class DayLabel;

// The popup of the date and time edits: year and month choosers, a six-week grid of days,
// hour/minute/second choosers and the buttons "返回今天", "此刻" and "确定". The edit's display
// format decides which parts show. Every change is reported at once through dayClicked with
// the whole chosen date and time.
class CalendarWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellCount = 42;

    CalendarWidget(const QString& format, QWidget* parent = nullptr,
                   Qt::WindowFlags flags = Qt::WindowFlags());

    // Takes the date and time (clamped to earliestDateTime()..latestDateTime()) without
    // reporting it: sets the choosers, redraws the month and selects the day. An invalid value
    // is ignored.
    void setDateTime(const QDateTime& dateTime);
    void setFormat(const QString& format);
    QString format() const { return m_format; }

    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    int hour() const { return m_hour; }
    int minute() const { return m_minute; }
    int second() const { return m_second; }
    // Sets the chosen day, limited to the shown month, and selects it.
    void setDay(int day);
    // The chosen date and time as dayClicked reports it.
    QDateTime chosenDateTime() const;

    QDateTime earliestDateTime() const { return m_earliest; }
    QDateTime latestDateTime() const { return m_latest; }

    // The day cells in grid order (row-major, column 0 is Sunday), and the selected one.
    DayLabel* cell(int index) const;
    DayLabel* selectedCell() const { return m_selectedCell; }

signals:
    void dayClicked(QDateTime dateTime);

public slots:
    void sltDayClicked(int type, int day);
    void sltShowPrevMonth();
    void sltShowNextMonth();
    void sltComboBoxDateChange(int index);
    void sltComboBoxTimeChange(int index);
    void slotPushBtnRtn();
    void slotPushBtnNow();
    void slotPushBtnOk();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWidgets();
    void applyFormat();
    void showMonth();
    void selectDay();
    void emitChosen();
    // Moves the shown month by delta (+1/-1); refuses to leave the year chooser's range.
    bool stepMonth(int delta);
    void setChoosersQuietly();
    int firstCellOfMonth() const;

    QString m_format;

    QWidget* m_baseWidget = nullptr;
    QWidget* m_widgetTitle = nullptr;
    QWidget* m_widgetWeek = nullptr;
    QWidget* m_dayArea = nullptr;
    QComboBox* m_comboYear = nullptr;
    QComboBox* m_comboMonth = nullptr;
    QComboBox* m_comboHour = nullptr;
    QLabel* m_labelHourSplit = nullptr;
    QComboBox* m_comboMinute = nullptr;
    QLabel* m_labelSecondSplit = nullptr;
    QComboBox* m_comboSecond = nullptr;
    QPushButton* m_btnToday = nullptr;
    QPushButton* m_btnNow = nullptr;
    QPushButton* m_btnOk = nullptr;
    QVector<DayLabel*> m_cells;

    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;

    QDateTime m_latest;
    QDateTime m_earliest;

    DayLabel* m_selectedCell = nullptr;
};
