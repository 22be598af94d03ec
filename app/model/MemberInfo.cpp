#include "MemberInfo.h"

MemberInfo::MemberInfo(QObject* parent) : QObject(parent) {}
