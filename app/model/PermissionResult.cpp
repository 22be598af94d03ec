#include "PermissionResult.h"

#include "NestedRecords.h"

PermissionResult::PermissionResult(QObject* parent) : QObject(parent) {}

void PermissionResult::setPermissionList(const QVariantList& value) {
    m_permissionList.set(this, value);
}

void PermissionResult::bindPermissionList(const QJsonValue& value) {
    m_permissionList.bind(this, value);
}
