#include "Button.h"

#include "Toast.h"
#include "UiTimings.h"
#include "VirtualKey.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {
constexpr int kEnter = 13;
constexpr int kSpace = 32;
} // namespace

Button::Button(QWidget* parent) : QPushButton(parent) {
    setUp();
}

Button::Button(const QString& text, const QString& whatsThis, QWidget* parent) : QPushButton(text, parent) {
    setWhatsThis(whatsThis);
    setUp();
}

Button::Button(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setUp();
}

const QString Button::tooFastText() {
    return QStringLiteral("操作太快了，请稍息一会。");
}

void Button::setUp() {
    m_isLimitClick = true;
    installEventFilter(this);
    setAutoDefault(false);
}

bool Button::acceptClick() {
    if (m_lastClick.isValid() && m_lastClick.elapsed() <= UiTimings::current().buttonDebounceMs) {
        Toast::showTip(tooFastText(), 0, false);
        return false;
    }
    m_lastClick.start();
    return true;
}

void Button::limitClick() {
    if (acceptClick()) {
        click();
    }
}

void Button::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !acceptClick()) {
        // The press is dropped, so no click follows.
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

bool Button::eventFilter(QObject* watched, QEvent* event) {
    if (watched != this || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
        return QPushButton::eventFilter(watched, event);
    }
    QKeyEvent* key = static_cast<QKeyEvent*>(event);
    const int virtualKey = VirtualKey::fromKeyEvent(key);
    if (virtualKey == kEnter) {
        return false;
    }
    if (event->type() == QEvent::KeyRelease && virtualKey == kSpace && m_isLimitClick &&
        !key->isAutoRepeat()) {
        if (!acceptClick()) {
            // A refused release must not click; undo the pressed look the Space press gave.
            setDown(false);
            return true;
        }
    }
    return false;
}
