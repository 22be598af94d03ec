#include "UpdateData.h"

UpdateData::UpdateData(QObject* parent) : QObject(parent) {}
