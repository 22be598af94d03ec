#include "PressAtTypedText.h"

#include <QEvent>
#include <QLineEdit>

void PressAtTypedText::install(QLineEdit* edit) {
    if (edit && !edit->findChild<PressAtTypedText*>(QString(), Qt::FindDirectChildrenOnly)) {
        new PressAtTypedText(edit);
    }
}

PressAtTypedText::PressAtTypedText(QLineEdit* edit) : QObject(edit) {
    edit->installEventFilter(this);
}

bool PressAtTypedText::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            edit->repaint(); // lays the text out as typed so far, which the press is measured against
        }
    }
    return false;
}
