#include "DateCommonInfo.h"

namespace {

constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Remainder in 0..divisor-1, also for negative values.
int positiveMod(long long value, int divisor) {
    const long long r = value % divisor;
    return static_cast<int>(r < 0 ? r + divisor : r);
}

} // namespace

bool DateCommonInfo::isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateCommonInfo::daysOfMonth(int year, int month) {
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 30;
    }
}

int DateCommonInfo::daysBeforeMonth(int year, int month) {
    if (month < 2 || month > 12)
        return 0;
    return kDaysBeforeMonth[month - 1] + (month > 2 && isLeapYear(year) ? 1 : 0);
}

int DateCommonInfo::firstWeekday(int year, int month) {
    // Day 1 of year 1 was a Monday; every year moves the weekday by 1, a leap year by 2.
    const long long c = static_cast<long long>(year) - 1;
    const long long yearShift = static_cast<long long>(year) + c / 4 - c / 100 + c / 400;
    return positiveMod(daysBeforeMonth(year, month) + positiveMod(yearShift, 7), 7);
}

const QStringList& DateCommonInfo::weekdayNames() {
    static const QStringList names = {QStringLiteral("周日"), QStringLiteral("周一"), QStringLiteral("周二"),
                                      QStringLiteral("周三"), QStringLiteral("周四"), QStringLiteral("周五"),
                                      QStringLiteral("周六")};
    return names;
}
