#pragma once

// The payment service's ids (trades, refunds, shops, members, staff, desk codes, notices, coupon
// cards, ...) are signed 64-bit integers, and the program keeps them in qint64 on every platform.
// (`long` would not do: it has 32 bits in the Windows program, where an id above 2147483647
// wraps.) Caches keyed on ids check their key type with isIdType.
//
// A record declares an id property with the type ServiceId, a registered value type around the
// qint64, while its accessors take and give qint64:
//
//     Q_PROPERTY(ServiceId tradeId READ tradeId WRITE setTradeId)
//     qint64 tradeId() const { return m_tradeId; }
//     void setTradeId(qint64 value) { m_tradeId = value; }
//
// The property type is what makes the JSON binding, the JSON writers and the settings store treat
// the value as an id, on every platform alike:
// - written as JSON (qobjectToJson, Json::toJsonString of a variant) it is a string of its decimal
//   digits: a memberId of 0 is "0";
// - read from a reply, a text gives the decimal integer it holds, and 0 when it is not one ("42abc",
//   "12.5", an empty text) or lies outside 64 bits; a number gives the nearest integer, a half
//   rounded up (42.5 gives 43, -2.5 gives -2), an integer beyond a double's precision all its
//   digits, and 0 when it lies outside 64 bits; true and false give 1 and 0, null gives 0; an
//   object or an array leaves the property as it was;
// - in config.ini it is a plain decimal number.

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <type_traits>

class ServiceId {
public:
    constexpr ServiceId() = default;
    constexpr ServiceId(qint64 value) : m_value(value) {}

    constexpr operator qint64() const { return m_value; }
    constexpr qint64 value() const { return m_value; }

    // The id a text holds (a decimal integer of 64 bits); 0, with ok false, otherwise.
    static ServiceId fromText(const QString& text, bool* ok = nullptr);
    // The integer nearest to number, a half rounded up; 0, with ok false, when it lies outside
    // 64 bits or is not a number.
    static ServiceId fromNumber(double number, bool* ok = nullptr);

    // An id in a list of plain JSON numbers sent to the service (the staff of a trade filter):
    // an int variant when it fits 32 bits, as those lists always held, a qlonglong beyond.
    static QVariant listValue(qint64 id);

private:
    qint64 m_value = 0;
};

Q_DECLARE_TYPEINFO(ServiceId, Q_PRIMITIVE_TYPE);

// The type ids are kept in, with 64 bits on every platform.
template <typename T> constexpr bool isIdType = std::is_same<T, qint64>::value;

// The meta-type of ServiceId, registered with its conversions (ServiceId.cpp) before any record is
// bound.
template <> struct QMetaTypeId<ServiceId> {
    enum { Defined = 1 };
    static int qt_metatype_id();
};
