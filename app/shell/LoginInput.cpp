#include "LoginInput.h"

#include <QEvent>
#include <QListView>
#include <QPainter>

namespace {
// Where the hint's baseline starts, and its colour.
constexpr int kHintX = 2;
constexpr int kHintBaseline = 20;
const char* const kHintColour = "#999";
} // namespace

LoginInput::LoginInput(QWidget* parent) : QComboBox(parent) {
    setView(new QListView(this));
    setEditable(false);
    // A typed shop or account is sent as typed; Enter must not add it to the remembered entries.
    setInsertPolicy(QComboBox::NoInsert);
    setContextMenuPolicy(Qt::NoContextMenu);
    installEventFilter(this);
}

void LoginInput::setHintText(const QString& text) {
    m_hintText = text;
    update();
}

bool LoginInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this) {
        if (event->type() == QEvent::FocusIn && !isEditable()) {
            setEditable(true);
        } else if (event->type() == QEvent::FocusOut && isEditable() && currentText().isEmpty() &&
                   !m_hintText.isEmpty()) {
            setEditable(false);
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void LoginInput::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    if (!currentText().isEmpty() || m_hintText.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(QColor(QLatin1String(kHintColour)));
    painter.setFont(font());
    painter.drawText(kHintX, kHintBaseline, m_hintText);
}
