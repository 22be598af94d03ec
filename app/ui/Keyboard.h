#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class Button;
class QAbstractButton;
class QLineEdit;

namespace Ui {
class Keyboard;
}

// The on-screen numeric keypad of the checkout page. It never takes the focus: its digits, dot
// and back key reach the widget that has the focus as key events carrying the numeric-keypad
// virtual-key codes (Num 0-9 96-105, Num . 110, Backspace 8), so the edit's validators and
// signals see them exactly as typed keys. "清空" empties the target edit, "备注" asks the page
// for its function 0 and "收款" (a debounced button) asks for the payment.
class Keyboard : public QWidget {
    Q_OBJECT
public:
    explicit Keyboard(QWidget* parent = nullptr);
    ~Keyboard() override;

    // The edit the keypad types into; the checkout page passes the edit that last took the
    // focus. Not owned; a deleted edit is forgotten.
    void setTarget(QLineEdit* edit);
    QLineEdit* target() const { return m_target; }

    // The "收款" button, for the page to click when Enter is pressed.
    Button* checkoutButton() const;

signals:
    // "收款" was clicked.
    void Checkout();
    // A function button was clicked: "备注" sends 0.
    void Function(int type);

public slots:
    // The handler of every button.
    void click();

private:
    // Presses and releases the key of a virtual-key code in the widget that has the focus.
    void typeKey(int virtualKey);

    Ui::Keyboard* ui;
    QPointer<QLineEdit> m_target;
    // The virtual-key code of each key button.
    QHash<QAbstractButton*, int> m_keys;
};
