#pragma once

#include <QString>

class Button;
class QLabel;
class QWidget;

// Named widgets of the records dialogs built in code, so that tests and style sheets find them by
// their designer names.
namespace DialogPieces {

QLabel* label(QWidget* parent, const char* name, const QString& text);
// A debounced button with its style tag (none when empty) and minimum height.
Button* button(QWidget* parent, const char* name, const QString& text, const QString& tag, int minimumHeight);
// The row "widget" of a dialog's two buttons side by side.
QWidget* buttonRow(QWidget* parent, Button** first, const char* firstName, const QString& firstText,
                   const QString& firstTag, Button** second, const char* secondName,
                   const QString& secondText, const QString& secondTag);

} // namespace DialogPieces
