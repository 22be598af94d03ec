#include "PermissionData.h"

PermissionData::PermissionData(QObject* parent) : QObject(parent) {}
