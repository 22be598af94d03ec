#pragma once

#include <QString>

// The Chinese display name of a trade module ("pay" 收银, "recharge" 充值, ...), an order kind,
// a coupon or card kind ("FREE", "MEMBER", ...) or a tender code ("wx_pay" 微信支付, ...), for
// the trade list and the receipts. Codes are compared exactly, letter case included; a code the
// table does not hold gives defaultName unchanged.
QString getTypeName(const QString& code, const QString& defaultName);
