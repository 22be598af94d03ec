#pragma once

// How a record keeps an object or an array of a reply beside its raw map or list: the write
// accessor of the property rebuilds the live value from the raw one on every write.
//
// Ownership, the same for every record: each live child is a QObject child of the record and is
// held through a QPointer. A rewrite points the live value at new children and leaves the
// earlier ones alive as children of the record, so a reader still holding one of them never
// holds a dangling pointer; all of them die with the record.

#include "service/JsonBinding.h"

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

} // namespace NestedRecords
