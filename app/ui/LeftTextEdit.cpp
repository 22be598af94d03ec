#include "LeftTextEdit.h"

#include "PressAtTypedText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {
// Colour and left inset of the caption.
const char kCaptionColor[] = "#666";
constexpr int kCaptionX = 5;
} // namespace

LeftTextEdit::LeftTextEdit(QWidget* parent) : QLineEdit(parent) {
    installEventFilter(this);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    PressAtTypedText::install(this);
}

bool LeftTextEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::FocusIn) {
        emit focus();
    }
    return QLineEdit::eventFilter(watched, event);
}

void LeftTextEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (m_leftText.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(QColor(QString::fromLatin1(kCaptionColor)));
    const int y = QFontMetrics(font()).height() / 3 + height() / 2;
    painter.drawText(kCaptionX, y, m_leftText);
}
