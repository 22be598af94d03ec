#pragma once

// How a record keeps an object or an array of a reply together with the live children made
// from it.
//
// A record declares the map or list property as usual and keeps a ChildRecord<T> or ChildList<T>
// behind it; the property's READ and WRITE accessors and a Q_INVOKABLE "bind<Name>(QJsonValue)"
// forward to it:
//
//     Q_PROPERTY(QVariantList refundList READ refundList WRITE setRefundList)
//     QVariantList refundList() const { return m_refundList.list(); }
//     void setRefundList(const QVariantList& value) { m_refundList.set(this, value); }
//     Q_INVOKABLE void bindRefundList(const QJsonValue& value) { m_refundList.bind(this, value); }
//     QList<QPointer<RefundData>> refundListObjects() const { return m_refundList.objects(); }
//
// A reply bound by the JSON binding reaches bind(): the holder keeps the reply's own JSON value
// (shared with the parsed reply, no copy) and fills the children straight from it; the variant
// form is made only when the property is read. A caller writing the property reaches set(): the
// holder keeps the variants it was given and fills the children from them. Either way, reading
// the property gives what it was written with, and every write makes new children.
//
// Ownership, the same for every record: each live child is a QObject child of the record and is
// held through a QPointer. A rewrite points the live value at new children and leaves the
// earlier ones alive as children of the record, so a reader still holding one of them never
// holds a dangling pointer; all of them die with the record.

#include "JsonBinding.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace NestedRecords {

// A new T with owner as parent, made the live child and then filled from map.
template <typename T> void rebuildChild(QObject* owner, QPointer<T>& live, const QVariantMap& map) {
    live = new T(owner);
    variantMapToQObject<T>(map, live);
}

// One new T with owner as parent per element of list, in order, replacing the live list.
template <typename T>
void rebuildChildren(QObject* owner, QList<QPointer<T>>& live, const QVariantList& list) {
    live = variantListToQObjectList<T>(list, owner);
}

// The elements of list that are texts, in order; numbers, flags, maps, lists and nulls are dropped.
QStringList variantListToStringList(const QVariantList& list);

// The value a map or list property was last written with: a JSON value from a reply, or variants.
template <typename Variants, typename JsonValue> class RawValue {
public:
    Variants value() const {
        if (!m_fromJson)
            return m_variants;
        return qvariant_cast<Variants>(JsonBindingCore::jsonToVariant(QJsonValue(m_json)));
    }
    void setVariants(const Variants& value) {
        m_variants = value;
        m_json = JsonValue();
        m_fromJson = false;
    }
    void setJson(const JsonValue& value) {
        m_json = value;
        m_variants = Variants();
        m_fromJson = true;
    }

private:
    Variants m_variants;
    JsonValue m_json;
    bool m_fromJson = false;
};

// A map property whose value makes one child record of class T.
template <typename T> class ChildRecord {
public:
    QVariantMap map() const { return m_raw.value(); }
    QPointer<T> object() const { return m_object; }

    void set(QObject* owner, const QVariantMap& value) {
        m_raw.setVariants(value);
        rebuildChild(owner, m_object, value);
    }
    // value is an object or null (an empty map).
    void bind(QObject* owner, const QJsonValue& value) {
        const QJsonObject object = value.toObject();
        m_raw.setJson(object);
        m_object = new T(owner);
        jsonObjectToQObject<T>(object, m_object);
    }

private:
    RawValue<QVariantMap, QJsonObject> m_raw;
    QPointer<T> m_object;
};

// A list property whose elements make one child record of class T each.
template <typename T> class ChildList {
public:
    QVariantList list() const { return m_raw.value(); }
    QList<QPointer<T>> objects() const { return m_objects; }

    void set(QObject* owner, const QVariantList& value) {
        m_raw.setVariants(value);
        rebuildChildren(owner, m_objects, value);
    }
    // value is an array or null (an empty list).
    void bind(QObject* owner, const QJsonValue& value) {
        const QJsonArray array = value.toArray();
        m_raw.setJson(array);
        m_objects = jsonArrayToQObjectList<T>(array, owner);
    }

private:
    RawValue<QVariantList, QJsonArray> m_raw;
    QList<QPointer<T>> m_objects;
};

} // namespace NestedRecords
