#pragma once

#include "PermissionData.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// The permission definitions.
// Nested values are kept twice: the raw map or list that the property reads, and the live
// children rebuilt from it on every write. Live children are children of this record; a
// rewrite leaves the earlier ones alive (owned by the record) until the record is destroyed.
class PermissionResult : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList permissionList READ permissionList WRITE setPermissionList)

public:
    explicit PermissionResult(QObject* parent = nullptr);

    QVariantList permissionList() const { return m_permissionList; }
    void setPermissionList(const QVariantList& value);
    QList<QPointer<PermissionData>> permissionListObjects() const { return m_permissionListObjects; }

private:
    QList<QPointer<PermissionData>> m_permissionListObjects;
    QVariantList m_permissionList;
};
