#pragma once

#include <QString>

// The kinds of coupon and card. Display names come from getTypeName (model/TypeName.h); the
// last five have none.
namespace CouponKind {

extern const QString FREE;     // "FREE" 免费优惠券
extern const QString COMMON;   // "COMMON" 普通优惠券
extern const QString MEMBER;   // "MEMBER" 会员卡
extern const QString TIMES;    // "TIMES" 次卡
extern const QString MONTH;    // "MONTH" 月卡
extern const QString CASH;     // "CASH": the coupon row words its rule its own way
extern const QString DISCOUNT; // "DISCOUNT": the coupon row words its rule its own way
extern const QString GENERAL_COUPON;
extern const QString GIFT;
extern const QString GROUPON;

} // namespace CouponKind
