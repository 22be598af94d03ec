#include "JsonBinding.h"

#include "Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QMetaProperty>

namespace {

bool isNull(const QVariant& value) {
    return !value.isValid() || value.userType() == QMetaType::Nullptr;
}

bool isMapOrList(const QVariant& value) {
    const int type = value.userType();
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantList ||
           type == QMetaType::QVariantHash || type == QMetaType::QStringList;
}

void writeEntry(QObject* target, const QMetaProperty& property, const QVariant& value) {
    const int type = property.userType();
    if (type == QMetaType::QVariant) {
        property.write(target, value);
        return;
    }
    if (isNull(value)) {
        // A JSON null: the property type's own default.
        property.write(target, QVariant(type, nullptr));
        return;
    }
    if (isMapOrList(value) && type == QMetaType::QString) {
        property.write(target, QString::fromUtf8(Json::toJsonString(value)));
        return;
    }
    if (value.canConvert(type)) {
        QVariant converted = value;
        // A failed conversion leaves the type's null value (0 for a number that is not one).
        converted.convert(type);
        property.write(target, converted);
        return;
    }
    property.write(target, value);
}

// The toolkit reads JSON integers as integer variants; the binding treats every JSON number as a
// double, as a JSON number is one (so 5 inside an object kept as text is written 5.0).
QVariant numbersAsDoubles(const QVariant& value) {
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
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

QVariant documentValue(const QJsonDocument& document) {
    if (document.isObject())
        return numbersAsDoubles(document.object().toVariantMap());
    if (document.isArray())
        return numbersAsDoubles(document.array().toVariantList());
    return QVariant();
}

} // namespace

namespace JsonBindingCore {

void variantMapToObject(const QVariantMap& map, QObject* target) {
    if (!target)
        return;
    const QMetaObject* meta = target->metaObject();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const int index = meta->indexOfProperty(it.key().toLatin1().constData());
        if (index < 0)
            continue;
        const QMetaProperty property = meta->property(index);
        if (!property.isWritable())
            continue;
        writeEntry(target, property, it.value());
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
        variantMapToObject(documentValue(document).toMap(), target);
    return true;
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
    return QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact);
}

QVariantList jsonArrayElements(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        return {};
    return documentValue(document).toList();
}

QByteArray elementJson(const QVariant& element) {
    return Json::toJsonString(element);
}

QStringList defaultIgnoreList() {
    return {QStringLiteral("objectName")};
}

} // namespace JsonBindingCore
