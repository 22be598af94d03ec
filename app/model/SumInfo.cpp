#include "SumInfo.h"

SumInfo::SumInfo(QObject* parent) : QObject(parent) {}
