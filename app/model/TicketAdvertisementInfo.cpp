#include "TicketAdvertisementInfo.h"

TicketAdvertisementInfo::TicketAdvertisementInfo(QObject* parent) : QObject(parent) {}
