#pragma once

#include "NestedRecords.h"
#include "PermissionData.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// The permission definitions.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class PermissionResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList permissionList READ permissionList WRITE setPermissionList)

public:
    explicit PermissionResult(QObject* parent = nullptr);

    QVariantList permissionList() const { return m_permissionList.list(); }
    void setPermissionList(const QVariantList& value);
    Q_INVOKABLE void bindPermissionList(const QJsonValue& value);
    QList<QPointer<PermissionData>> permissionListObjects() const { return m_permissionList.objects(); }

private:
    NestedRecords::ChildList<PermissionData> m_permissionList;
};
