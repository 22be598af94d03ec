#include "MemberData.h"

MemberData::MemberData(QObject* parent) : QObject(parent) {}
