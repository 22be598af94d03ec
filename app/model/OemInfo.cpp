#include "OemInfo.h"

OemInfo::OemInfo(QObject* parent) : QObject(parent) {}
