#include "PointData.h"

PointData::PointData(QObject* parent) : QObject(parent) {}
