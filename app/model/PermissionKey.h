#pragma once

#include <QString>

// The permission keys the program tests with PermissionManage::check.
namespace PermissionKey {

extern const QString CASHIER;         // "cashier": collecting a payment
extern const QString PAY_REFUND;      // "pay_refund": refunding a trade
extern const QString PAY_RECORD_VIEW; // "pay_record_view": opening the trade list

} // namespace PermissionKey
