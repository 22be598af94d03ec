#include "FilterInfo.h"

FilterInfo::FilterInfo(QObject* parent) : QObject(parent) {}
