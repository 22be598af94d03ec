#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

// The tender codes shared with the payment service (a trade's or payment's payType). Every test
// of a tender uses these constants, never a literal. Display names come from getTypeName
// (model/TypeName.h); each window takes a tender's name and icon from here.
namespace PayTypeTable {

extern const QString WX_PAY;        // "wx_pay" 微信支付; from a scanned code
extern const QString ALI_PAY;       // "ali_pay" 支付宝; from a scanned code
extern const QString MEMBER_WALLET; // "member_wallet" 会员钱包; from a scanned code
extern const QString UNION_ONLINE;  // "union_online" 银联钱包; from a scanned code
extern const QString UNION_OFFLINE; // "union_offline" 银行卡
extern const QString UNION_QRCODE;  // "union_qrcode" 银联扫码
extern const QString CASH;          // "cash" 现金支付; chosen with the waiting prompt's cash button

// Every tender, in the order above.
QStringList all();
// Whether a scanned payment code can yield the tender (the four above with a code pattern).
bool isScannable(const QString& tender);
// The tender's display name, or empty text for a code that is no tender.
QString displayName(const QString& tender);
// The tender's icon in the result dialog, the payment notices, the trade list and the detail;
// cash's for every code that is no tender of its own.
QPixmap icon(const QString& tender);

} // namespace PayTypeTable
