#include "MeasuredCardUseStatus.h"

MeasuredCardUseStatus::MeasuredCardUseStatus(QObject* parent) : QObject(parent) {}
