#include "CaptureData.h"

CaptureData::CaptureData(QObject* parent) : QObject(parent) {}
