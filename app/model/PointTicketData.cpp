#include "PointTicketData.h"

PointTicketData::PointTicketData(QObject* parent) : QObject(parent) {}
