#include "InvoicePrintData.h"

InvoicePrintData::InvoicePrintData(QObject* parent) : QObject(parent) {}
