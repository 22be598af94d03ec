#include "DisplayData.h"

DisplayData::DisplayData(QObject* parent) : QObject(parent) {}
