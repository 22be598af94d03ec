#include "Keyboard.h"

#include "VirtualKey.h"
#include "ui/Button.h"
#include "ui_Keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Windows virtual-key codes of the keypad's keys.
constexpr int kBack = 8;
constexpr int kNumpad0 = 96;
constexpr int kDecimal = 110;
// The function type of "备注".
constexpr int kRemarkFunction = 0;

// The text a key event of the key carries, as a keyboard would send it.
QString keyText(int virtualKey) {
    if (virtualKey >= kNumpad0 && virtualKey <= kNumpad0 + 9) {
        return QString(QChar('0' + (virtualKey - kNumpad0)));
    }
    if (virtualKey == kDecimal) {
        return QStringLiteral(".");
    }
    if (virtualKey == kBack) {
        return QString(QChar('\b'));
    }
    return QString();
}
} // namespace

Keyboard::Keyboard(QWidget* parent) : QWidget(parent), ui(new Ui::Keyboard) {
    ui->setupUi(this);
    const QList<QPair<QAbstractButton*, int>> keys = {
        {ui->btnZero, kNumpad0},      {ui->btnOne, kNumpad0 + 1},   {ui->btnTwo, kNumpad0 + 2},
        {ui->btnThree, kNumpad0 + 3}, {ui->btnFour, kNumpad0 + 4},  {ui->btnFive, kNumpad0 + 5},
        {ui->btnSix, kNumpad0 + 6},   {ui->btnSeven, kNumpad0 + 7}, {ui->btnEight, kNumpad0 + 8},
        {ui->btnNight, kNumpad0 + 9}, {ui->btnDot, kDecimal},       {ui->btnBack, kBack},
    };
    for (const auto& key : keys) {
        m_keys.insert(key.first, key.second);
    }
    const QList<QAbstractButton*> buttons = {
        ui->btnOne,   ui->btnTwo,      ui->btnThree,  ui->btnBack,  ui->btnFour,
        ui->btnFive,  ui->btnSix,      ui->btnSubmit, ui->btnSeven, ui->btnEight,
        ui->btnNight, ui->btnCheckout, ui->btnZero,   ui->btnDot,   ui->btnClear,
    };
    for (QAbstractButton* button : buttons) {
        connect(button, &QAbstractButton::clicked, this, &Keyboard::click);
    }
}

Keyboard::~Keyboard() {
    delete ui;
}

void Keyboard::setTarget(QLineEdit* edit) {
    m_target = edit;
}

Button* Keyboard::checkoutButton() const {
    return ui->btnCheckout;
}

void Keyboard::click() {
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (!button) {
        return;
    }
    if (m_target && !m_target->hasFocus()) {
        m_target->setFocus(Qt::OtherFocusReason);
    }
    const auto key = m_keys.constFind(button);
    if (key != m_keys.constEnd()) {
        typeKey(key.value());
    } else if (button == ui->btnClear) {
        if (m_target) {
            m_target->setText(QString());
        }
    } else if (button == ui->btnSubmit) {
        emit Function(kRemarkFunction);
    } else if (button == ui->btnCheckout) {
        emit Checkout();
    }
}

void Keyboard::typeKey(int virtualKey) {
    // The focused widget gets the key; while no window of the program is active (nothing has
    // the focus) the target edit takes it, as it would once its window is activated.
    QPointer<QWidget> receiver = QApplication::focusWidget();
    if (!receiver) {
        receiver = m_target.data();
    }
    if (!receiver) {
        return;
    }
    Qt::KeyboardModifiers modifiers;
    const int qtKey = VirtualKey::toQtKey(virtualKey, &modifiers);
    const QString text = keyText(virtualKey);
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(receiver, &press);
    // The press may have closed or deleted the receiver.
    if (receiver) {
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
        QApplication::sendEvent(receiver, &release);
    }
}
