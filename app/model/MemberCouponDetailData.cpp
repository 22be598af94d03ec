#include "MemberCouponDetailData.h"

MemberCouponDetailData::MemberCouponDetailData(QObject* parent) : QObject(parent) {}
