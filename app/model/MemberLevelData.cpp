#include "MemberLevelData.h"

MemberLevelData::MemberLevelData(QObject* parent) : QObject(parent) {}
