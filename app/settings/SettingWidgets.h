#pragma once

#include <QString>
#include <QStringList>

class Button;
class QBoxLayout;
class QCheckBox;
class QFrame;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

// Small makers of the controls the settings pages share; every control gets its object name,
// through which the page's slots and the tests find it.
namespace SettingWidgets {

QCheckBox* checkBox(const QString& name, const QString& text, QWidget* parent);
QLabel* label(const QString& name, const QString& text, QWidget* parent);
// A combo box holding the choices, in order (the index is the stored value).
QComboBox* comboBox(const QString& name, const QStringList& choices, QWidget* parent);
// Selects the choice of a stored index; an index the box does not hold selects the first choice.
void selectIndex(QComboBox* box, int index);
// Fills the box with the entries and selects the wanted one (exact match), else the first entry;
// without entries nothing is selected.
void fillChoices(QComboBox* box, const QStringList& entries, const QString& wanted);
// A line edit whose text is centred; a press lands in the text as typed so far (PressAtTypedText).
QLineEdit* centredEdit(const QString& name, QWidget* parent);
// A short centred number edit, at most 50 pixels wide.
QLineEdit* numberEdit(const QString& name, int maxLength, QWidget* parent);
// A borderless text button in the theme colour.
Button* linkButton(const QString& name, const QString& text, QWidget* parent);
// A horizontal sunken line between the parts of a page.
QFrame* line(const QString& name, QWidget* parent);
// Gives the labels the width of the widest, so that the fields after them line up.
void alignLabels(const QList<QLabel*>& labels);
// A row of controls inside a page's column, with the usual 6 pixels between them (a nested layout
// would otherwise take the column's spacing).
QHBoxLayout* rowLayout();
// A row widget with its horizontal layout (no margins of its own).
QHBoxLayout* row(const QString& name, QWidget* parent, QWidget** rowWidget = nullptr);
// The number in an edit: its whole text read as a decimal integer; ok tells whether it was one.
int number(const QLineEdit* edit, bool* ok = nullptr);

} // namespace SettingWidgets
