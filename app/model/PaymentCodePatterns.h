#pragma once

#include <QString>
#include <QStringList>

// How a customer's payment code is recognised: one classic QRegExp pattern per scannable tender,
// always matched against the whole code, case-sensitively. The patterns do not overlap.
namespace PaymentCodePatterns {

extern const QString WX_PAY;        // 18 digits beginning 10 to 15
extern const QString ALI_PAY;       // 16 to 24 digits beginning 25 to 30
extern const QString MEMBER_WALLET; // 18 digits beginning 1636, or 30 digits beginning 29
extern const QString UNION_ONLINE;  // 19 digits beginning 62

// Whether the whole code matches one of the four patterns.
bool isPaymentCode(const QString& code);
// The tender of the first pattern matching the whole code, tested in the order WeChat, Alipay,
// member wallet, UnionPay wallet; empty text when none matches.
QString tenderOf(const QString& code);
// The pattern of a scannable tender (PayTypeTable); empty text for any other code.
QString patternOf(const QString& tender);
// The scanner hook's match list: the pattern of each enabled channel, in the order WeChat,
// Alipay, member wallet, UnionPay wallet (the flags of SettingScan).
QStringList forChannels(bool wxPay, bool aliPay, bool memberPay, bool unionPay);

} // namespace PaymentCodePatterns
