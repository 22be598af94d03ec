#include "CashDesk.h"

CashDesk::CashDesk(QObject* parent) : QObject(parent) {}
