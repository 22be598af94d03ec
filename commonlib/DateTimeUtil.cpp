#include "DateTimeUtil.h"

namespace {
const char* const kDayFormat = "yyyy-MM-dd %1";
const char* const kDateTimeFormat = "yyyy-MM-dd hh:mm:ss";

QString todayAt(const char* time) {
    return QDateTime::currentDateTime().toString(QString::fromLatin1(kDayFormat).arg(QLatin1String(time)));
}
} // namespace

qint64 DateTimeUtil::getunixtime() {
    return QDateTime::currentMSecsSinceEpoch();
}

QString DateTimeUtil::getDate(QString format) {
    return QDateTime::currentDateTime().toString(format);
}

QString DateTimeUtil::dateToString(QDateTime value, QString format) {
    return value.toString(format);
}

QDateTime DateTimeUtil::stringToDate(QString text, QString format) {
    return QDateTime::fromString(text, format);
}

QDateTime DateTimeUtil::OneDayStartMinute() {
    return stringToDate(OneDayStartMinuteStr(), QLatin1String(kDateTimeFormat));
}

QDateTime DateTimeUtil::OneDayLastMinute() {
    return stringToDate(OneDayLastMinuteStr(), QLatin1String(kDateTimeFormat));
}

QString DateTimeUtil::OneDayStartMinuteStr() {
    return todayAt("00:00:00");
}

QString DateTimeUtil::OneDayLastMinuteStr() {
    return todayAt("23:59:59");
}
