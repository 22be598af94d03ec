#pragma once

#include <QLabel>

// One day cell of the date-time picker's month grid. It paints its day number, with a filled
// circle when hovered or selected and a ring for today. The dynamic property "type" tells what
// the cell shows (see DayLabel::Type).
class DayLabel : public QLabel {
    Q_OBJECT
public:
    enum Type {
        PrevMonth = 0, // a day of the previous month (grey)
        NextMonth = 1, // a day of the next month (grey)
        Weekday = 2,   // Monday to Friday of the shown month
        Weekend = 3,   // Saturday or Sunday of the shown month
        Today = 5,
    };

    explicit DayLabel(QWidget* parent = nullptr);

    // Shows a day number with its type; a grey cell is never drawn as hovered.
    void setDay(int day, int type);
    int day() const { return m_day; }
    int type() const;
    bool isHovered() const { return m_hovered; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

signals:
    void signalClicked(int ntype, int day);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isOtherMonth() const;

    int m_day = 0;
    bool m_hovered = false;
    bool m_selected = false;
    QString m_text;
};
