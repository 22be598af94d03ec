#include "UserInfo.h"

UserInfo::UserInfo(QObject* parent) : QObject(parent) {}
