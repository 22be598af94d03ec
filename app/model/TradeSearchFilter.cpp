#include "TradeSearchFilter.h"

TradeSearchFilter::TradeSearchFilter(QObject* parent) : QObject(parent) {}
