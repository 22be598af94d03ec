// The one definition of the business codes and patterns (made before main runs, never changed).
#include "CouponKind.h"
#include "InputPatterns.h"
#include "ModuleCode.h"
#include "PayStatusCode.h"
#include "PayTypeTable.h"
#include "PaymentCodePatterns.h"
#include "PermissionKey.h"

#include "TypeName.h"

#include <QPixmap>
#include <QRegExp>
#include <QRegExpValidator>

namespace PayTypeTable {
const QString WX_PAY = QStringLiteral("wx_pay");
const QString ALI_PAY = QStringLiteral("ali_pay");
const QString MEMBER_WALLET = QStringLiteral("member_wallet");
const QString UNION_ONLINE = QStringLiteral("union_online");
const QString UNION_OFFLINE = QStringLiteral("union_offline");
const QString UNION_QRCODE = QStringLiteral("union_qrcode");
const QString CASH = QStringLiteral("cash");

QStringList all() {
    return {WX_PAY, ALI_PAY, MEMBER_WALLET, UNION_ONLINE, UNION_OFFLINE, UNION_QRCODE, CASH};
}

bool isScannable(const QString& tender) {
    return !PaymentCodePatterns::patternOf(tender).isEmpty();
}

QString displayName(const QString& tender) {
    return all().contains(tender) ? getTypeName(tender, QString()) : QString();
}

QPixmap icon(const QString& tender) {
    const char* name = "pay_cashpay_hand_over_icon.png";
    if (tender == WX_PAY)
        name = "pay_wechatpay_hand_over_icon.png";
    else if (tender == ALI_PAY)
        name = "pay_alipay_hand_over_icon.png";
    else if (tender == MEMBER_WALLET)
        name = "pay_member_wallet_hand_over_icon.png";
    else if (tender == UNION_ONLINE)
        name = "pay_unionpay_hand_over_icon.png";
    else if (tender == UNION_OFFLINE)
        name = "pay_unionpay_card_hand_over_icon.png";
    else if (tender == UNION_QRCODE)
        name = "pay_unionpay_scan_hand_over_icon.png";
    return QPixmap(QStringLiteral(":/image/Resources/image/") + QLatin1String(name));
}
} // namespace PayTypeTable

namespace PayStatusCode {
const QString SUCCESS = QStringLiteral("SUCCESS");
const QString OPERATE_SUCCESS = QStringLiteral("OPERATE_SUCCESS");
const QString NOTPAY = QStringLiteral("NOTPAY");
const QString USERPAYING = QStringLiteral("USERPAYING");
const QString OPERATE_SETTLING = QStringLiteral("OPERATE_SETTLING");
const QString PS_MEMBER_CHANGE_WX_PAY = QStringLiteral("PS_MEMBER_CHANGE_WX_PAY");
const QString REFUND = QStringLiteral("REFUND");
const QString REFUND_SUCCESS = QStringLiteral("REFUND_SUCCESS");
const QString REVOKED = QStringLiteral("REVOKED");
const QString REVOKED_SUCCESS = QStringLiteral("REVOKED_SUCCESS");
const QString CLOSED = QStringLiteral("CLOSED");
const QString PAYERROR = QStringLiteral("PAYERROR");
const QString OPERATE_FAIL = QStringLiteral("OPERATE_FAIL");
const QString REFUND_FAIL = QStringLiteral("REFUND_FAIL");

bool isPaid(const QString& status) {
    return status == SUCCESS || status == OPERATE_SUCCESS;
}

bool isPending(const QString& status) {
    return status == NOTPAY || status == USERPAYING;
}

bool isPrintable(const QString& status) {
    return isPaid(status) || status == REFUND || status == REFUND_SUCCESS || status == REVOKED ||
           status == REVOKED_SUCCESS;
}
} // namespace PayStatusCode

namespace ModuleCode {
const QString PAY = QStringLiteral("pay");
const QString SHOP = QStringLiteral("shop");
const QString RECHARGE = QStringLiteral("recharge");
const QString BECOME_MEMBER = QStringLiteral("become_member");
const QString EAT_IN = QStringLiteral("eatIn");
const QString TAKE_OUT = QStringLiteral("takeOut");
const QString SELF_TAKE = QStringLiteral("selfTake");
const QString RESERVE_ORDER = QStringLiteral("reserve_order");
const QString PAYMENT_CARD = QStringLiteral("payment_card");
const QString TIMES_CARD = QStringLiteral("times_card");
const QString GAS = QStringLiteral("gas");
const QString RESERVE = QStringLiteral("reserve");
} // namespace ModuleCode

namespace CouponKind {
const QString FREE = QStringLiteral("FREE");
const QString COMMON = QStringLiteral("COMMON");
const QString MEMBER = QStringLiteral("MEMBER");
const QString TIMES = QStringLiteral("TIMES");
const QString MONTH = QStringLiteral("MONTH");
const QString CASH = QStringLiteral("CASH");
const QString DISCOUNT = QStringLiteral("DISCOUNT");
const QString GENERAL_COUPON = QStringLiteral("GENERAL_COUPON");
const QString GIFT = QStringLiteral("GIFT");
const QString GROUPON = QStringLiteral("GROUPON");
} // namespace CouponKind

namespace PermissionKey {
const QString CASHIER = QStringLiteral("cashier");
const QString PAY_REFUND = QStringLiteral("pay_refund");
const QString PAY_RECORD_VIEW = QStringLiteral("pay_record_view");
} // namespace PermissionKey

namespace {
// A whole-text, case-sensitive match in classic QRegExp syntax. A QRegExp keeps match state, so
// each call makes its own: callers may be on any thread.
bool matchesWhole(const QString& pattern, const QString& text) {
    QRegExp expression(pattern, Qt::CaseSensitive, QRegExp::RegExp);
    return expression.exactMatch(text);
}
} // namespace

namespace PaymentCodePatterns {
const QString WX_PAY = QStringLiteral(R"(^((10)|(11)|(12)|(13)|(14)|(15))\d{16}$)");
const QString ALI_PAY = QStringLiteral(R"(^((25)|(26)|(27)|(28)|(29)|(30))\d{14,22}$)");
const QString MEMBER_WALLET = QStringLiteral(R"((?:^(1636)\d{14}$|^(29)\d{28}$))");
const QString UNION_ONLINE = QStringLiteral(R"(^(62)\d{17}$)");

bool isPaymentCode(const QString& code) {
    const QString any = QLatin1Char('(') + ALI_PAY + QLatin1Char('|') + MEMBER_WALLET + QLatin1Char('|') +
                        UNION_ONLINE + QLatin1Char('|') + WX_PAY + QLatin1Char(')');
    return matchesWhole(any, code);
}

QString tenderOf(const QString& code) {
    for (const QString& tender : {PayTypeTable::WX_PAY, PayTypeTable::ALI_PAY, PayTypeTable::MEMBER_WALLET,
                                  PayTypeTable::UNION_ONLINE}) {
        if (matchesWhole(patternOf(tender), code))
            return tender;
    }
    return QString();
}

QString patternOf(const QString& tender) {
    if (tender == PayTypeTable::WX_PAY)
        return WX_PAY;
    if (tender == PayTypeTable::ALI_PAY)
        return ALI_PAY;
    if (tender == PayTypeTable::MEMBER_WALLET)
        return MEMBER_WALLET;
    if (tender == PayTypeTable::UNION_ONLINE)
        return UNION_ONLINE;
    return QString();
}

QStringList forChannels(bool wxPay, bool aliPay, bool memberPay, bool unionPay) {
    QStringList patterns;
    if (wxPay)
        patterns << WX_PAY;
    if (aliPay)
        patterns << ALI_PAY;
    if (memberPay)
        patterns << MEMBER_WALLET;
    if (unionPay)
        patterns << UNION_ONLINE;
    return patterns;
}
} // namespace PaymentCodePatterns

namespace InputPatterns {
const QString AMOUNT = QStringLiteral(R"(([0-9]{0,6}[\.][0-9]{0,2}))");
const QString PAYMENT_CODE = QStringLiteral("[0-9]{0,32}");
const QString DIGITS = QStringLiteral("[0-9]{0,100}");
const QString DIGITS_AND_POINT = QStringLiteral(R"([(0-9)|(\.)]{0,20})");
const QString IPV4 =
    QStringLiteral(R"(^((25[0-5]|2[0-4]\d|[1]{1}\d{1}\d{1}|[1-9]{1}\d{1}|\d{1})($|(?!\.$)\.)){4}$)");
const QString ONE_AND_NINE_DIGITS = QStringLiteral(R"(^(1)\d{9}$)");

QRegExpValidator* validator(const QString& pattern, QObject* parent) {
    return new QRegExpValidator(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp), parent);
}

bool isIpv4Address(const QString& text) {
    return matchesWhole(IPV4, text);
}
} // namespace InputPatterns
