#pragma once

#include <QString>

// The trade modules (the module of a trade or payment). Display names come from getTypeName
// (model/TypeName.h); "reserve" has none.
namespace ModuleCode {

extern const QString PAY;           // "pay" 收银: the module of a new payment
extern const QString SHOP;          // "shop" 商城
extern const QString RECHARGE;      // "recharge" 充值
extern const QString BECOME_MEMBER; // "become_member" 成为会员
extern const QString EAT_IN;        // "eatIn" 店内
extern const QString TAKE_OUT;      // "takeOut" 外送
extern const QString SELF_TAKE;     // "selfTake" 自取
extern const QString RESERVE_ORDER; // "reserve_order" 预约
extern const QString PAYMENT_CARD;  // "payment_card" 付费卡券
extern const QString TIMES_CARD;    // "times_card" 次/月卡
extern const QString GAS;           // "gas" 油品收款
extern const QString RESERVE;       // "reserve", no display name

} // namespace ModuleCode
