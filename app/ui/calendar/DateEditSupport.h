#pragma once

#include <QMargins>
#include <QPoint>
#include <QString>

class QAbstractSpinBox;
class QPushButton;
class QWidget;
class CalendarWidget;

// The parts ZDateTimeEdit, ZDateEdit and ZTimeEdit share: the calendar button at the right
// end of the field, the style sheet and the calendar popup.
namespace DateEditSupport {

// Resource path of the edits' style sheet.
extern const char* const kStyleSheetPath;

// Puts the calendar button ("popupButton", pointing-hand cursor) at the right end of the edit,
// in a horizontal layout with the given margins.
QPushButton* addPopupButton(QAbstractSpinBox* edit, const QMargins& margins);

// The style sheet as UTF-8 text; empty when the resource cannot be opened.
QString styleSheet();

// A borderless popup calendar, child of the owner, with the owner's display format.
CalendarWidget* makeCalendar(QWidget* owner, const QString& format);

// Moves the popup to the point given in the owner's coordinates and shows it.
void showCalendarAt(CalendarWidget* calendar, QWidget* owner, const QPoint& ownerPoint);

} // namespace DateEditSupport
