#include "CustomFormData.h"

CustomFormData::CustomFormData(QObject* parent) : QObject(parent) {}
