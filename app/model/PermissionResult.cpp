#include "PermissionResult.h"

#include "NestedRecords.h"

PermissionResult::PermissionResult(QObject* parent) : QObject(parent) {}

void PermissionResult::setPermissionList(const QVariantList& value) {
    m_permissionList = value;
    NestedRecords::rebuildChildren(this, m_permissionListObjects, m_permissionList);
}
