#include "ServiceId.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;
// From here on every double is a whole number.
constexpr double kTwoTo52 = 4503599627370496.0;

void setOk(bool* ok, bool value) {
    if (ok)
        *ok = value;
}

// The conversions of the variant road (a reply bound through a variant map, config.ini read back,
// QVariant::value and toString): the rules of ServiceId.h both ways.
void registerConversions() {
    QMetaType::registerConverter<QString, ServiceId>(
        [](const QString& text) { return ServiceId::fromText(text); });
    QMetaType::registerConverter<QByteArray, ServiceId>(
        [](const QByteArray& text) { return ServiceId::fromText(QString::fromLatin1(text)); });
    QMetaType::registerConverter<bool, ServiceId>([](bool value) { return ServiceId(value ? 1 : 0); });
    QMetaType::registerConverter<int, ServiceId>([](int value) { return ServiceId(value); });
    QMetaType::registerConverter<uint, ServiceId>([](uint value) { return ServiceId(value); });
    QMetaType::registerConverter<qlonglong, ServiceId>([](qlonglong value) { return ServiceId(value); });
    QMetaType::registerConverter<qulonglong, ServiceId>([](qulonglong value) {
        return value <= qulonglong(std::numeric_limits<qint64>::max()) ? ServiceId(qint64(value))
                                                                       : ServiceId();
    });
    QMetaType::registerConverter<double, ServiceId>(
        [](double value) { return ServiceId::fromNumber(value); });
    QMetaType::registerConverter<float, ServiceId>([](float value) { return ServiceId::fromNumber(value); });

    QMetaType::registerConverter<ServiceId, QString>(
        [](ServiceId id) { return QString::number(id.value()); });
    QMetaType::registerConverter<ServiceId, QByteArray>(
        [](ServiceId id) { return QByteArray::number(id.value()); });
    QMetaType::registerConverter<ServiceId, qlonglong>([](ServiceId id) { return qlonglong(id.value()); });
    QMetaType::registerConverter<ServiceId, int>([](ServiceId id) {
        const qint64 value = id.value();
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
                   ? int(value)
                   : 0;
    });
    QMetaType::registerConverter<ServiceId, double>([](ServiceId id) { return double(id.value()); });
    QMetaType::registerConverter<ServiceId, bool>([](ServiceId id) { return id.value() != 0; });
    QMetaType::registerComparators<ServiceId>();
}

// Before main, on one thread: the conversions are in place before any record is bound, and the
// object file holding them is always linked with the meta-type it registers.
[[maybe_unused]] const int g_serviceIdType = [] {
    const int type = qMetaTypeId<ServiceId>();
    registerConversions();
    return type;
}();

} // namespace

int QMetaTypeId<ServiceId>::qt_metatype_id() {
    static QBasicAtomicInt metatypeId = Q_BASIC_ATOMIC_INITIALIZER(0);
    if (const int id = metatypeId.loadAcquire())
        return id;
    const int id = qRegisterMetaType<ServiceId>("ServiceId", reinterpret_cast<ServiceId*>(quintptr(-1)));
    metatypeId.storeRelease(id);
    return id;
}

ServiceId ServiceId::fromText(const QString& text, bool* ok) {
    bool valid = false;
    const qint64 value = text.toLongLong(&valid);
    setOk(ok, valid);
    return valid ? value : 0;
}

ServiceId ServiceId::fromNumber(double number, bool* ok) {
    const bool fits = number >= -kTwoTo63 && number < kTwoTo63; // false for NaN
    setOk(ok, fits);
    if (!fits)
        return 0;
    return std::fabs(number) < kTwoTo52 ? qRound64(number) : static_cast<qint64>(number);
}

QVariant ServiceId::listValue(qint64 id) {
    if (id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max())
        return QVariant(int(id));
    return QVariant(qlonglong(id));
}
