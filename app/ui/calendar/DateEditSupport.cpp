#include "DateEditSupport.h"

#include "CalendarWidget.h"

#include <QAbstractSpinBox>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>

namespace DateEditSupport {

const char* const kStyleSheetPath = ":/file/zDateTimeEdit.css";

QPushButton* addPopupButton(QAbstractSpinBox* edit, const QMargins& margins) {
    auto* button = new QPushButton(edit);
    button->setObjectName(QStringLiteral("popupButton"));
    button->setCursor(Qt::PointingHandCursor);
    // The field keeps the keyboard; the button is for the mouse.
    button->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(edit);
    layout->addStretch();
    layout->addWidget(button);
    layout->setContentsMargins(margins);
    return button;
}

QString styleSheet() {
    QFile file(QString::fromLatin1(kStyleSheetPath));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

CalendarWidget* makeCalendar(QWidget* owner, const QString& format) {
    auto* calendar = new CalendarWidget(format, owner, Qt::Popup | Qt::FramelessWindowHint);
    calendar->setFormat(format);
    return calendar;
}

void showCalendarAt(CalendarWidget* calendar, QWidget* owner, const QPoint& ownerPoint) {
    calendar->move(owner->mapToGlobal(ownerPoint));
    calendar->show();
}

} // namespace DateEditSupport
