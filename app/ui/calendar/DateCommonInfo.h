#pragma once

#include <QObject>
#include <QStringList>

// Gregorian calendar arithmetic for the month grid of the date-time picker, and the weekday
// names of its header. All functions are static.
class DateCommonInfo : public QObject {
public:
    // 31, 30, or 28/29 for February (divisible by 4 and not by 100, or divisible by 400).
    // A month outside 1 to 12 gives 30.
    static int daysOfMonth(int year, int month);
    // Days of the year before the first of the month (one more from March on in a leap year).
    // A month outside 2 to 12 gives 0.
    static int daysBeforeMonth(int year, int month);
    // Weekday of the first of the month: 0 = Sunday ... 6 = Saturday.
    static int firstWeekday(int year, int month);
    static bool isLeapYear(int year);
    // "周日", "周一", ..., "周六".
    static const QStringList& weekdayNames();
};
