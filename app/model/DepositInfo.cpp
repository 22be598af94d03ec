#include "DepositInfo.h"

DepositInfo::DepositInfo(QObject* parent) : QObject(parent) {}
