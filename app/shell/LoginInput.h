#pragma once

#include <QComboBox>
#include <QString>

// The shop and account boxes of the login window: a combo box of remembered entries that can
// be typed into once it has the focus, and that paints a grey hint while it is empty. Left empty,
// it goes back to a plain (read-only) box showing the hint.
class LoginInput : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString hintText READ hintText WRITE setHintText)
public:
    explicit LoginInput(QWidget* parent = nullptr);

    QString hintText() const { return m_hintText; }
    void setHintText(const QString& text);

    // Focus in: editable. Focus out: read-only again when empty and a hint is set. Never consumes
    // the event.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_hintText;
};
