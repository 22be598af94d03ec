#pragma once

#include <QElapsedTimer>
#include <QPushButton>

// The push button of every designer form: a click or press within the debounce interval
// (1000 ms) of the last accepted one is refused with the toast "操作太快了，请稍息一会。".
// Forms and dialogs trigger buttons from keys through limitClick, so keys obey the same rule.
// The interval is measured on a monotonic clock, so setting the wall clock does not matter.
class Button : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool isLimitClick READ isLimitClick WRITE setIsLimitClick)
public:
    explicit Button(QWidget* parent = nullptr);
    Button(const QString& text, const QString& whatsThis, QWidget* parent = nullptr);
    Button(const QString& text, QWidget* parent = nullptr);

    // The toast of a refused click.
    static const QString tooFastText();

    // Clicks the button when the debounce rule allows it; otherwise only shows the toast.
    void limitClick();

    // Whether a Space key release is held against the rule (true unless set otherwise).
    bool isLimitClick() const { return m_isLimitClick; }
    void setIsLimitClick(bool value) { m_isLimitClick = value; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setUp();
    // True, and the time stored, when the last accepted click is older than the interval;
    // otherwise false and the toast is shown.
    bool acceptClick();

    QElapsedTimer m_lastClick;
    bool m_isLimitClick = true;
};
