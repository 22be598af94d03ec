#pragma once

#include <QLineEdit>
#include <QString>

// A line edit that tells its page when it receives the focus (so that the page can point the
// keypad at it) and paints a grey caption inside its left end. A press lands in the text as typed
// so far (PressAtTypedText): a drag over "12.50" typed at once selects "12.50".
class LeftTextEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString leftText READ leftText WRITE setLeftText)
public:
    explicit LeftTextEdit(QWidget* parent = nullptr);

    // The caption; setting it does not repaint, it shows at the next paint.
    QString leftText() const { return m_leftText; }
    void setLeftText(const QString& text) { m_leftText = text; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Emitted whenever the edit receives the focus.
    void focus();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_leftText;
};
