#pragma once

#include <QString>

// The payment and trade states as the service sends them in payStatus. Every test of a state
// uses these constants or the predicates below, never a literal.
namespace PayStatusCode {

extern const QString SUCCESS;                 // paid
extern const QString OPERATE_SUCCESS;         // paid (treated like SUCCESS everywhere)
extern const QString NOTPAY;                  // pending: polled
extern const QString USERPAYING;              // pending, the customer is still paying ("支付中")
extern const QString OPERATE_SETTLING;        // a deposit accepted ("押金已受理")
extern const QString PS_MEMBER_CHANGE_WX_PAY; // wallet balance too low: WeChat is offered instead
extern const QString REFUND;                  // printable
extern const QString REFUND_SUCCESS;          // printable
extern const QString REVOKED;                 // printable
extern const QString REVOKED_SUCCESS;         // printable
// Shown only through the service's state text; no branch tests them.
extern const QString CLOSED;
extern const QString PAYERROR;
extern const QString OPERATE_FAIL;
extern const QString REFUND_FAIL;

// SUCCESS or OPERATE_SUCCESS.
bool isPaid(const QString& status);
// NOTPAY or USERPAYING.
bool isPending(const QString& status);
// A voucher may be printed for a trade in this state: paid, refunded or revoked.
bool isPrintable(const QString& status);

} // namespace PayStatusCode
