#pragma once

#include "kvcommonlib_global.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

// Writes variants as compact JSON text in the one form the whole program stores and signs:
// no blanks; object keys in ascending order; strings with \" \\ \b \f \n \r \t escapes, every
// character above U+007F (and every other control character) as \u plus four lower-case hex
// digits of its UTF-16 unit; doubles with 16 significant digits and ".0" appended to a whole
// value; long values as strings of digits; an invalid variant as null. A NaN or infinite number
// anywhere fails the whole serialisation.
class KVCOMMONLIB_EXPORT JsonSerializer {
public:
    // The JSON text of value; ok (when given) tells whether the value could be written.
    // On failure the result is empty.
    QByteArray serialize(const QVariant& value, bool* ok = nullptr) const;

    // A double as this serializer writes it: "%.16g", with ".0" when that has no point or exponent.
    static QByteArray formatDouble(double value);
    // A string literal, quotes and escapes included.
    static QByteArray quoteString(const QString& text);

private:
    bool write(const QVariant& value, QByteArray& out) const;
};

class KVCOMMONLIB_EXPORT Json {
public:
    // The object as compact JSON text, as the Qt JSON document writes it, except that a whole
    // number beyond a double's precision (above 2^53 either way, such as a 64-bit id) keeps all its
    // digits where the document would write the nearest double.
    static QByteArray toJsonString(QJsonObject object);
    // The value as compact JSON text by JsonSerializer; empty when it cannot be written.
    static QByteArray toJsonString(QVariant value);
    // The variant as a JSON value, as QJsonValue::fromVariant makes it, except that the integers
    // of a map or a list keep all their 64 bits (QJsonValue::fromVariant goes through a double),
    // also once the value is put into an object or an array.
    static QJsonValue toJsonValue(const QVariant& value);
    // Sets the member key of object to a whole number with all its 64 bits. QJsonObject::insert
    // keeps a number as a double, which holds 53 bits: a wider one (a 64-bit id) is put in by
    // making the object again from its text. Members inserted afterwards leave it whole.
    static void insertWhole(QJsonObject& object, const QString& key, qint64 value);
};
