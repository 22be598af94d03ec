#pragma once

// The one bridge between the service's JSON and the program's data records: QObjects whose
// Q_PROPERTYs are named exactly as the JSON keys. Every reply record, every nested object and
// list of a record, and every record turned back into JSON goes through these functions.
//
// The templates are thin typed front ends of one implementation over QObject and its
// meta-object (JsonBindingCore); every instance behaves the same, only the class differs.
// None keeps state; they may run on any thread, one thread binding one object at a time.
// The binding never takes ownership of an object it is given and never deletes anything.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <type_traits>

namespace JsonBindingCore {

// Writes each entry of map, in ascending key order, into the property of the same name
// (case-sensitive; keys naming no writable property are skipped):
// - a value the toolkit converts to the property's type is converted and written;
// - a map or list aimed at a QString property is written as its compact JSON text
//   (Json::toJsonString: sorted keys, doubles with ".0", non-ASCII as \u escapes);
// - a JSON null writes the property type's default (empty text, 0, false, empty map or list;
//   the WRITE accessor runs, so a child-rebuilding property gets a fresh child);
// - anything else is handed to the property unconverted; a refusal leaves the property as it was.
// A null target is left alone. Each class's properties are looked up once and kept.
void variantMapToObject(const QVariantMap& map, QObject* target);

// The same straight from a parsed JSON object, with the same outcome as variantMapToObject of
// the object's variant map (jsonToVariant): no variant tree of the whole object is made. An id
// property (ServiceId) takes a whole number with every digit the reply wrote.
// A nested object or array aimed at a map or list property goes to the record's method
// "bind<Name>(QJsonValue)" when it declares one (Q_INVOKABLE; <Name> is the property's name
// with an upper-case first letter), with the member itself or a JSON null; the record then
// keeps the JSON value and builds its children from it (see model/NestedRecords.h). Without
// such a method the member is written as a variant through the property.
void bindObject(const QJsonObject& object, QObject* target);

// Parses json; false (target untouched) when it is not valid JSON or target is null. A document
// whose top level is an array binds nothing and still gives true.
bool jsonToObject(const QByteArray& json, QObject* target);

// A JSON value as the binding turns it into a variant: objects as QVariantMap, arrays as
// QVariantList, every number (at every level) as a double, except a whole number beyond a
// double's precision (above 2^53 either way: an id), which stays a qlonglong with all its digits;
// null as a null variant.
QVariant jsonToVariant(const QJsonValue& value);

// The top-level array of text; empty when the text is not valid JSON or its top level is an
// object.
QJsonArray parseArray(const QString& text);

// Every readable property (inherited ones included) not named in ignore, under its own name,
// with its own variant type (an id stays a ServiceId). A null source gives an empty map.
QVariantMap objectToVariantMap(const QObject* source, const QStringList& ignore);

// objectToVariantMap with the ignore list ["objectName"] as compact JSON through the Qt JSON
// document: keys sorted at every level, an id property (ServiceId) written as a string of its
// digits, integers in nested maps and lists with all their digits (Json::toJsonString).
QByteArray objectToJson(const QObject* source);

// The JSON text one element of a variant list is bound from.
QByteArray elementJson(const QVariant& element);

// The ignore list every caller uses.
QStringList defaultIgnoreList();

// One new T with parent per element of list, in order, each in the result before fill(element,
// object) fills it.
template <typename T, typename List, typename Fill>
QList<QPointer<T>> objectPerElement(const List& list, QObject* parent, Fill fill) {
    static_assert(std::is_base_of<QObject, T>::value, "data records are QObjects");
    QList<QPointer<T>> result;
    result.reserve(list.size());
    for (const auto& element : list) {
        QPointer<T> object(new T(parent));
        result.append(object);
        fill(element, object.data());
    }
    return result;
}

} // namespace JsonBindingCore

// Fills target from UTF-8 JSON bytes. false when the bytes are not valid JSON (nothing written).
template <typename T> bool jsonToQObject(const QByteArray& json, QPointer<T> target) {
    static_assert(std::is_base_of<QObject, T>::value, "data records are QObjects");
    return JsonBindingCore::jsonToObject(json, target.data());
}

// The same from text, which is encoded as UTF-8 first.
template <typename T> bool jsonToQObject(const QString& json, QPointer<T> target) {
    return jsonToQObject<T>(json.toUtf8(), target);
}

template <typename T> bool jsonToQObject(const QByteArray& json, T* target) {
    return jsonToQObject<T>(json, QPointer<T>(target));
}

template <typename T> bool jsonToQObject(const QString& json, T* target) {
    return jsonToQObject<T>(json.toUtf8(), QPointer<T>(target));
}

// Writes the entries of map into the same-named properties of target.
template <typename T> void variantMapToQObject(const QVariantMap& map, QPointer<T> target) {
    static_assert(std::is_base_of<QObject, T>::value, "data records are QObjects");
    JsonBindingCore::variantMapToObject(map, target.data());
}

template <typename T> void variantMapToQObject(const QVariantMap& map, T* target) {
    variantMapToQObject<T>(map, QPointer<T>(target));
}

// One new T per element, made with parent (which may be null) and appended before it is filled
// from the element's own JSON text. An element that is not an object leaves its T with the
// constructor's defaults; the result always holds one object per element, in element order.
template <typename T> QList<QPointer<T>> variantListToQObjectList(const QVariantList& list, QObject* parent) {
    return JsonBindingCore::objectPerElement<T>(list, parent, [](const QVariant& element, QObject* object) {
        JsonBindingCore::jsonToObject(JsonBindingCore::elementJson(element), object);
    });
}

// The same from a parsed JSON array: one new T with parent per element, appended before it is
// filled straight from the element when that is an object.
template <typename T> QList<QPointer<T>> jsonArrayToQObjectList(const QJsonArray& array, QObject* parent) {
    return JsonBindingCore::objectPerElement<T>(
        array, parent, [](const QJsonValue& element, QObject* object) {
            if (element.isObject())
                JsonBindingCore::bindObject(element.toObject(), object);
        });
}

// One new T without parent per element of the top-level JSON array of text; the caller owns
// (and deletes) them. Text that is not a JSON array gives an empty list.
template <typename T> QList<QPointer<T>> jsonToQObjectList(const QString& text) {
    return jsonArrayToQObjectList<T>(JsonBindingCore::parseArray(text), nullptr);
}

// Fills target straight from a parsed JSON object (JsonBindingCore::bindObject).
template <typename T> void jsonObjectToQObject(const QJsonObject& object, QPointer<T> target) {
    static_assert(std::is_base_of<QObject, T>::value, "data records are QObjects");
    JsonBindingCore::bindObject(object, target.data());
}

// The readable properties of source except those named in ignore (callers pass ["objectName"]).
template <typename T> QVariantMap qobjectToVariantMap(QPointer<T> source, const QStringList& ignore) {
    static_assert(std::is_base_of<QObject, T>::value, "data records are QObjects");
    return JsonBindingCore::objectToVariantMap(source.data(), ignore);
}

template <typename T> QVariantMap qobjectToVariantMap(const T* source, const QStringList& ignore) {
    static_assert(std::is_base_of<QObject, T>::value, "data records are QObjects");
    return JsonBindingCore::objectToVariantMap(source, ignore);
}

// Replaces destination with the map of each live element of list, in list order. An element
// whose object is gone has no data and adds nothing.
template <typename T>
void qobjectListToVariantList(const QList<QPointer<T>>& list, QVariantList& destination) {
    static_assert(std::is_base_of<QObject, T>::value, "data records are QObjects");
    destination.clear();
    const QStringList ignore = JsonBindingCore::defaultIgnoreList();
    for (const QPointer<T>& element : list) {
        if (element)
            destination.append(JsonBindingCore::objectToVariantMap(element.data(), ignore));
    }
}

// Compact UTF-8 JSON of the readable properties of source but objectName, keys sorted; an id
// property (ServiceId) is written as a JSON string of its digits.
template <typename T> QByteArray qobjectToJson(QPointer<T> source) {
    static_assert(std::is_base_of<QObject, T>::value, "data records are QObjects");
    return JsonBindingCore::objectToJson(source.data());
}

template <typename T> QByteArray qobjectToJson(const T* source) {
    static_assert(std::is_base_of<QObject, T>::value, "data records are QObjects");
    return JsonBindingCore::objectToJson(source);
}
