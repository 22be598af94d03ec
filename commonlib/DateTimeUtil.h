#pragma once

#include "kvcommonlib_global.h"

#include <QDateTime>
#include <QString>

// Local dates and times, and the current time in epoch milliseconds.
class KVCOMMONLIB_EXPORT DateTimeUtil {
public:
    // Milliseconds since 1970-01-01T00:00:00Z.
    static qint64 getunixtime();
    static QString getDate(QString format);
    static QString dateToString(QDateTime value, QString format);
    // Invalid when text does not match format.
    static QDateTime stringToDate(QString text, QString format);
    // Today at 00:00:00 and at 23:59:59.
    static QDateTime OneDayStartMinute();
    static QDateTime OneDayLastMinute();
    // "2021-03-11 00:00:00" and "2021-03-11 23:59:59" for today.
    static QString OneDayStartMinuteStr();
    static QString OneDayLastMinuteStr();
};
