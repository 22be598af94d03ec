#include "ProductCoupon.h"

ProductCoupon::ProductCoupon(QObject* parent) : QObject(parent) {}
