#include "SettingWidgets.h"

#include "ui/Button.h"
#include "ui/PressAtTypedText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace SettingWidgets {

QCheckBox* checkBox(const QString& name, const QString& text, QWidget* parent) {
    QCheckBox* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    QLabel* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QComboBox* comboBox(const QString& name, const QStringList& choices, QWidget* parent) {
    QComboBox* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(choices);
    return box;
}

void selectIndex(QComboBox* box, int index) {
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

void fillChoices(QComboBox* box, const QStringList& entries, const QString& wanted) {
    box->clear();
    box->addItems(entries);
    const int at = entries.indexOf(wanted);
    box->setCurrentIndex(at >= 0 ? at : (entries.isEmpty() ? -1 : 0));
}

QLineEdit* centredEdit(const QString& name, QWidget* parent) {
    QLineEdit* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignCenter);
    PressAtTypedText::install(edit);
    return edit;
}

QLineEdit* numberEdit(const QString& name, int maxLength, QWidget* parent) {
    QLineEdit* edit = centredEdit(name, parent);
    edit->setMaxLength(maxLength);
    edit->setMaximumWidth(50);
    edit->setMinimumHeight(24);
    return edit;
}

Button* linkButton(const QString& name, const QString& text, QWidget* parent) {
    Button* button = new Button(text, QStringLiteral("theme_label"), parent);
    button->setObjectName(name);
    return button;
}

QFrame* line(const QString& name, QWidget* parent) {
    QFrame* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

void alignLabels(const QList<QLabel*>& labels) {
    int widest = 0;
    for (const QLabel* label : labels)
        widest = qMax(widest, label->sizeHint().width());
    for (QLabel* label : labels)
        label->setMinimumWidth(widest);
}

QHBoxLayout* rowLayout() {
    QHBoxLayout* layout = new QHBoxLayout();
    layout->setSpacing(6);
    return layout;
}

QHBoxLayout* row(const QString& name, QWidget* parent, QWidget** rowWidget) {
    QWidget* widget = new QWidget(parent);
    widget->setObjectName(name);
    QHBoxLayout* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    if (rowWidget)
        *rowWidget = widget;
    return layout;
}

int number(const QLineEdit* edit, bool* ok) {
    bool read = false;
    const int value = edit->text().toInt(&read, 10);
    if (ok)
        *ok = read;
    return read ? value : 0;
}

} // namespace SettingWidgets
