#include "DialogPieces.h"

#include "ui/Button.h"

#include <QHBoxLayout>
#include <QLabel>

namespace DialogPieces {

namespace {
constexpr int kButtonHeight = 32;
} // namespace

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* made = new QLabel(text, parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

Button* button(QWidget* parent, const char* name, const QString& text, const QString& tag,
               int minimumHeight) {
    auto* made = new Button(text, tag, parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setMinimumHeight(minimumHeight);
    return made;
}

QWidget* buttonRow(QWidget* parent, Button** first, const char* firstName, const QString& firstText,
                   const QString& firstTag, Button** second, const char* secondName,
                   const QString& secondText, const QString& secondTag) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("widget"));
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    *first = button(row, firstName, firstText, firstTag, kButtonHeight);
    *second = button(row, secondName, secondText, secondTag, kButtonHeight);
    buttons->addWidget(*first);
    buttons->addWidget(*second);
    return row;
}

} // namespace DialogPieces
