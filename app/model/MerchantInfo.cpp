#include "MerchantInfo.h"

MerchantInfo::MerchantInfo(QObject* parent) : QObject(parent) {}
