#include "LimitUseTime.h"

LimitUseTime::LimitUseTime(QObject* parent) : QObject(parent) {}
