#include "LimitShop.h"

LimitShop::LimitShop(QObject* parent) : QObject(parent) {}
