#pragma once

#include <QString>
#include <QWidget>

class Button;

namespace Ui {
class TitleBar;
}

// The title strip of the frameless forms: a label and a close button. The strip handles no
// click itself: its button is named btnClose, so the host form's slot on_btnClose_clicked is
// connected to it by the form's by-name connection of slots; presses elsewhere on the strip go
// on to the host form, which drags the window.
class TitleBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit TitleBar(QWidget* parent = nullptr);
    ~TitleBar() override;

    QString text() const;
    void setText(const QString& text);

    // The close button, for the host form's tab order.
    Button* closeButton() const;

private:
    Ui::TitleBar* ui;
};
