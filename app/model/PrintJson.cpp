#include "PrintJson.h"

PrintJson::PrintJson(QObject* parent) : QObject(parent) {}
