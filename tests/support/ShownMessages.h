#pragma once

// What the program tells the cashier on screen: the toasts and the message dialogs. For tests
// that link the program's library (header only: the support library does not).

#include "ui/MessageDialog.h"
#include "ui/Toast.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QTextDocument>

namespace shown {

// What a label shows the cashier: its text, or the text its markup stands for when the label
// reads it as markup (as QLabel decides for its text format).
inline QString shownText(const QLabel* label) {
    const QString text = label->text();
    const bool markup = label->textFormat() == Qt::RichText ||
                        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!markup)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Every toast still in existence, in the order of the top-level widgets.
inline QStringList toastTexts() {
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (Toast* toast = qobject_cast<Toast*>(widget))
            texts << toast->text();
    return texts;
}

// Deletes every toast, so that the next step sees only its own.
inline void deleteToasts() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<Toast*>(widget))
            delete widget;
}

// The message dialogs on screen.
inline QList<MessageDialog*> messageDialogs() {
    QList<MessageDialog*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<MessageDialog*>(widget))
            if (dialog->isVisible())
                dialogs << dialog;
    return dialogs;
}

// The message dialog on screen that shows text; null when none does.
inline MessageDialog* messageDialog(const QString& text) {
    for (MessageDialog* dialog : messageDialogs()) {
        QLabel* label = dialog->findChild<QLabel*>(QStringLiteral("lbMsg"));
        if (label && shownText(label) == text)
            return dialog;
    }
    return nullptr;
}

// Their messages as shown.
inline QStringList messageTexts() {
    QStringList texts;
    for (MessageDialog* dialog : messageDialogs())
        if (QLabel* label = dialog->findChild<QLabel*>(QStringLiteral("lbMsg")))
            texts << shownText(label);
    return texts;
}

} // namespace shown
