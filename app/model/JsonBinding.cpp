#include "JsonBinding.h"

#include "Json.h"
#include "ServiceId.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// One writable property of a class as the binding uses it.
struct PropertyBinding {
    const char* name = nullptr; // the meta-object's own text, alive as long as the program
    int nameLength = 0;
    QMetaProperty property;
    int type = QMetaType::UnknownType;
    bool isId = false;   // a ServiceId property
    int index = -1;      // absolute property index
    int bindMethod = -1; // absolute index of "bind<Name>(QJsonValue)", or -1
};

// The writable properties of one class, sorted by name, looked up once per class and kept for
// the life of the program (meta-objects never go away).
struct ClassBinding {
    std::vector<PropertyBinding> properties;

    const PropertyBinding* find(const QString& key) const {
        const auto it = std::lower_bound(
            properties.begin(), properties.end(), key,
            [](const PropertyBinding& property, const QString& name) {
                return QString::compare(QLatin1String(property.name, property.nameLength), name) < 0;
            });
        if (it == properties.end() || QLatin1String(it->name, it->nameLength) != key)
            return nullptr;
        return &*it;
    }
};

// "bind" + the property name with its first letter in upper case + "(QJsonValue)".
QByteArray bindMethodSignature(const char* name) {
    QByteArray signature = QByteArrayLiteral("bind") + name + QByteArrayLiteral("(QJsonValue)");
    signature[4] = static_cast<char>(std::toupper(static_cast<unsigned char>(signature[4])));
    return signature;
}

std::unique_ptr<ClassBinding> makeClassBinding(const QMetaObject* meta) {
    auto binding = std::make_unique<ClassBinding>();
    // From the most derived property down, so that a name declared again in a subclass means
    // the subclass's property, as a look-up by name finds it.
    std::vector<const char*> seen;
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty property = meta->property(i);
        const char* name = property.name();
        if (std::any_of(seen.begin(), seen.end(),
                        [name](const char* known) { return !std::strcmp(known, name); }))
            continue;
        seen.push_back(name);
        if (!property.isWritable())
            continue;
        PropertyBinding entry;
        entry.name = name;
        entry.nameLength = static_cast<int>(std::strlen(name));
        entry.property = property;
        entry.type = property.userType();
        entry.isId = entry.type == qMetaTypeId<ServiceId>();
        entry.index = i;
        if (entry.type == QMetaType::QVariantMap || entry.type == QMetaType::QVariantList)
            entry.bindMethod = meta->indexOfMethod(bindMethodSignature(name).constData());
        binding->properties.push_back(entry);
    }
    std::sort(
        binding->properties.begin(), binding->properties.end(),
        [](const PropertyBinding& a, const PropertyBinding& b) { return std::strcmp(a.name, b.name) < 0; });
    return binding;
}

const ClassBinding& classBinding(const QMetaObject* meta) {
    static std::mutex mutex;
    static std::unordered_map<const QMetaObject*, std::unique_ptr<ClassBinding>> classes;
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<ClassBinding>& binding = classes[meta];
    if (!binding)
        binding = makeClassBinding(meta);
    return *binding;
}

bool isNull(const QVariant& value) {
    return !value.isValid() || value.userType() == QMetaType::Nullptr;
}

bool isMapOrList(const QVariant& value) {
    const int type = value.userType();
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantList ||
           type == QMetaType::QVariantHash || type == QMetaType::QStringList;
}

// Hands a value of exactly the property's type to its WRITE accessor.
void writeExact(QObject* target, const PropertyBinding& property, void* value) {
    int status = -1;
    int flags = 0;
    void* argv[] = {value, nullptr, &status, &flags};
    QMetaObject::metacall(target, QMetaObject::WriteProperty, property.index, argv);
}

template <typename V> void writeValue(QObject* target, const PropertyBinding& property, V value) {
    writeExact(target, property, &value);
}

void writeEntry(QObject* target, const PropertyBinding& binding, const QVariant& value) {
    const QMetaProperty& property = binding.property;
    const int type = binding.type;
    if (type == QMetaType::QVariant) {
        property.write(target, value);
        return;
    }
    if (isNull(value)) {
        // A JSON null: the property type's own default.
        QVariant empty(type, nullptr);
        writeExact(target, binding, empty.data());
        return;
    }
    if (isMapOrList(value) && type == QMetaType::QString)
        return writeValue(target, binding, QString::fromUtf8(Json::toJsonString(value)));
    if (value.userType() == type) {
        QVariant same = value;
        writeExact(target, binding, same.data());
        return;
    }
    if (value.canConvert(type)) {
        QVariant converted = value;
        // A failed conversion leaves the type's null value (0 for a number that is not one).
        converted.convert(type);
        writeExact(target, binding, converted.data());
        return;
    }
    // Handed over unconverted: the property refuses it and stays as it was.
    property.write(target, value);
}

// Integers a double holds exactly: up to 2^53 either way.
constexpr qint64 kExactInDouble = Q_INT64_C(9007199254740992);

// The toolkit reads JSON integers as integer variants; the binding treats every JSON number as a
// double, as a JSON number is one (so 5 inside an object kept as text is written 5.0). An integer
// beyond a double's precision (an id) stays a qlonglong with all its digits.
QVariant numbersAsDoubles(const QVariant& value) {
    switch (value.userType()) {
    case QMetaType::LongLong: {
        const qlonglong number = value.toLongLong();
        if (number > kExactInDouble || number < -kExactInDouble)
            return value;
        return QVariant(double(number));
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QVariant(value.toDouble());
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            *it = numbersAsDoubles(*it);
        return map;
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant& element : list)
            element = numbersAsDoubles(element);
        return list;
    }
    default:
        return value;
    }
}

// A number for an int, long or qlonglong property, rounded as the toolkit's variant rounds a
// double (half away from zero below, half up above: qRound64). Numbers beyond the doubles' exact
// integers, and other types, are left to the variant road (false).
bool writeRounded(QObject* target, const PropertyBinding& property, double number) {
    if (!(std::fabs(number) < 9007199254740992.0))
        return false;
    const qint64 rounded = qRound64(number);
    switch (property.type) {
    case QMetaType::Int:
        writeValue(target, property, static_cast<int>(rounded));
        return true;
    case QMetaType::Long:
        writeValue(target, property, static_cast<long>(rounded));
        return true;
    case QMetaType::LongLong:
        writeValue(target, property, static_cast<qlonglong>(rounded));
        return true;
    default:
        return false;
    }
}

// One member of a reply written into its property. Texts, numbers and flags bound for a
// property of their own type are handed over as they are; a nested object or array goes to the
// record's own bind method when it has one; everything else takes the variant road, with the
// very conversions a variant map gets.
void writeMember(QObject* target, const PropertyBinding& property, const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        if (property.type == QMetaType::QString)
            return writeValue(target, property, value.toString());
        break;
    case QJsonValue::Double:
        if (property.type == QMetaType::Double)
            return writeValue(target, property, value.toDouble());
        if (property.isId) {
            // A whole number comes as a qlonglong with every digit the reply wrote.
            const QVariant number = value.toVariant();
            if (number.userType() == QMetaType::LongLong)
                return writeValue(target, property, ServiceId(number.toLongLong()));
            return writeValue(target, property, ServiceId::fromNumber(value.toDouble()));
        }
        if (!writeRounded(target, property, value.toDouble()))
            writeEntry(target, property, QVariant(value.toDouble()));
        return;
    case QJsonValue::Bool:
        if (property.type == QMetaType::Bool)
            return writeValue(target, property, value.toBool());
        break;
    case QJsonValue::Null:
    case QJsonValue::Object:
    case QJsonValue::Array:
        if (property.bindMethod >= 0) {
            const bool fits = value.isNull() ||
                              (value.isObject() && property.type == QMetaType::QVariantMap) ||
                              (value.isArray() && property.type == QMetaType::QVariantList);
            if (fits) {
                QJsonValue argument = value;
                void* argv[] = {nullptr, &argument};
                QMetaObject::metacall(target, QMetaObject::InvokeMetaMethod, property.bindMethod, argv);
                return;
            }
        }
        break;
    case QJsonValue::Undefined:
        return;
    }
    writeEntry(target, property, JsonBindingCore::jsonToVariant(value));
}

} // namespace

namespace JsonBindingCore {

void variantMapToObject(const QVariantMap& map, QObject* target) {
    if (!target)
        return;
    const ClassBinding& binding = classBinding(target->metaObject());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (const PropertyBinding* property = binding.find(it.key()))
            writeEntry(target, *property, it.value());
    }
}

void bindObject(const QJsonObject& object, QObject* target) {
    if (!target || object.isEmpty())
        return;
    // A QJsonObject keeps its members sorted by key (its own look-ups rely on it), as the
    // properties are sorted by name: one walk along both writes the members in ascending key
    // order, with a single comparison for most members.
    const ClassBinding& binding = classBinding(target->metaObject());
    const auto end = object.constEnd();
    auto member = object.constBegin();
    auto property = binding.properties.cbegin();
    while (member != end && property != binding.properties.cend()) {
        const int order = QString::compare(member.key(), QLatin1String(property->name, property->nameLength));
        if (order < 0) {
            ++member;
        } else if (order > 0) {
            ++property;
        } else {
            writeMember(target, *property, member.value());
            ++member;
            ++property;
        }
    }
}

bool jsonToObject(const QByteArray& json, QObject* target) {
    if (!target)
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    if (document.isObject())
        bindObject(document.object(), target);
    return true;
}

QVariant jsonToVariant(const QJsonValue& value) {
    return numbersAsDoubles(value.toVariant());
}

QJsonArray parseArray(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isArray() ? document.array() : QJsonArray();
}

QVariantMap objectToVariantMap(const QObject* source, const QStringList& ignore) {
    QVariantMap map;
    if (!source)
        return map;
    const QMetaObject* meta = source->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (!property.isReadable() || ignore.contains(name))
            continue;
        map.insert(name, property.read(source));
    }
    return map;
}

QByteArray objectToJson(const QObject* source) {
    const QVariantMap map = objectToVariantMap(source, defaultIgnoreList());
    return Json::toJsonString(Json::toJsonValue(map).toObject());
}

QByteArray elementJson(const QVariant& element) {
    return Json::toJsonString(element);
}

QStringList defaultIgnoreList() {
    return {QStringLiteral("objectName")};
}

} // namespace JsonBindingCore
