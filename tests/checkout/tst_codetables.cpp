// The business code tables: display names, state predicates, payment-code recognition and the
// input patterns.
#include "model/CouponKind.h"
#include "model/InputPatterns.h"
#include "model/ModuleCode.h"
#include "model/PayStatusCode.h"
#include "model/PayTypeTable.h"
#include "model/PaymentCodePatterns.h"
#include "model/PermissionKey.h"
#include "model/TypeName.h"

#include <QRegExpValidator>
#include <QtTest>

class TestCodeTables : public QObject {
    Q_OBJECT
private slots:
    void displayNames_data();
    void displayNames();
    void tenders();
    void states();
    void paymentCodes_data();
    void paymentCodes();
    void scannerChannels();
    void ipv4Address_data();
    void ipv4Address();
    void fieldValidators_data();
    void fieldValidators();
};

void TestCodeTables::displayNames_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name"); // "-" : no name of its own, the default comes back
    const QString none = QStringLiteral("-");
    QTest::newRow("wx") << PayTypeTable::WX_PAY << "微信支付";
    QTest::newRow("ali") << PayTypeTable::ALI_PAY << "支付宝";
    QTest::newRow("wallet") << PayTypeTable::MEMBER_WALLET << "会员钱包";
    QTest::newRow("union online") << PayTypeTable::UNION_ONLINE << "银联钱包";
    QTest::newRow("union offline") << PayTypeTable::UNION_OFFLINE << "银行卡";
    QTest::newRow("union qr") << PayTypeTable::UNION_QRCODE << "银联扫码";
    QTest::newRow("cash") << PayTypeTable::CASH << "现金支付";
    QTest::newRow("pay") << ModuleCode::PAY << "收银";
    QTest::newRow("shop") << ModuleCode::SHOP << "商城";
    QTest::newRow("recharge") << ModuleCode::RECHARGE << "充值";
    QTest::newRow("become member") << ModuleCode::BECOME_MEMBER << "成为会员";
    QTest::newRow("eat in") << ModuleCode::EAT_IN << "店内";
    QTest::newRow("take out") << ModuleCode::TAKE_OUT << "外送";
    QTest::newRow("self take") << ModuleCode::SELF_TAKE << "自取";
    QTest::newRow("reserve order") << ModuleCode::RESERVE_ORDER << "预约";
    QTest::newRow("payment card") << ModuleCode::PAYMENT_CARD << "付费卡券";
    QTest::newRow("times card") << ModuleCode::TIMES_CARD << "次/月卡";
    QTest::newRow("gas") << ModuleCode::GAS << "油品收款";
    QTest::newRow("reserve") << ModuleCode::RESERVE << none;
    QTest::newRow("free") << CouponKind::FREE << "免费优惠券";
    QTest::newRow("common") << CouponKind::COMMON << "普通优惠券";
    QTest::newRow("member") << CouponKind::MEMBER << "会员卡";
    QTest::newRow("times") << CouponKind::TIMES << "次卡";
    QTest::newRow("month") << CouponKind::MONTH << "月卡";
    QTest::newRow("CASH") << CouponKind::CASH << none;
    QTest::newRow("DISCOUNT") << CouponKind::DISCOUNT << none;
    QTest::newRow("general") << CouponKind::GENERAL_COUPON << none;
    QTest::newRow("gift") << CouponKind::GIFT << none;
    QTest::newRow("groupon") << CouponKind::GROUPON << none;
    QTest::newRow("letter case counts") << QStringLiteral("WX_PAY") << none;
    QTest::newRow("unknown") << QStringLiteral("nothing") << none;
}

void TestCodeTables::displayNames() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(getTypeName(code, QStringLiteral("-")), name);
}

void TestCodeTables::tenders() {
    QCOMPARE(PayTypeTable::all(), QStringList({"wx_pay", "ali_pay", "member_wallet", "union_online",
                                               "union_offline", "union_qrcode", "cash"}));
    QStringList scannable;
    for (const QString& tender : PayTypeTable::all()) {
        if (PayTypeTable::isScannable(tender))
            scannable << tender;
    }
    QCOMPARE(scannable, QStringList({"wx_pay", "ali_pay", "member_wallet", "union_online"}));
    QCOMPARE(PayTypeTable::displayName(PayTypeTable::UNION_QRCODE), QStringLiteral("银联扫码"));
    // A module or coupon kind is no tender.
    QCOMPARE(PayTypeTable::displayName(ModuleCode::GAS), QString());
    QCOMPARE(PermissionKey::CASHIER, QStringLiteral("cashier"));
    QCOMPARE(PermissionKey::PAY_REFUND, QStringLiteral("pay_refund"));
    QCOMPARE(PermissionKey::PAY_RECORD_VIEW, QStringLiteral("pay_record_view"));
}

void TestCodeTables::states() {
    struct Row {
        QString status;
        bool paid, pending, printable;
    };
    const Row rows[] = {
        {"SUCCESS", true, false, true},
        {"OPERATE_SUCCESS", true, false, true},
        {"NOTPAY", false, true, false},
        {"USERPAYING", false, true, false},
        {"OPERATE_SETTLING", false, false, false},
        {"PS_MEMBER_CHANGE_WX_PAY", false, false, false},
        {"REFUND", false, false, true},
        {"REFUND_SUCCESS", false, false, true},
        {"REVOKED", false, false, true},
        {"REVOKED_SUCCESS", false, false, true},
        {"CLOSED", false, false, false},
        {"PAYERROR", false, false, false},
        {"OPERATE_FAIL", false, false, false},
        {"REFUND_FAIL", false, false, false},
        {"success", false, false, false},
        {"", false, false, false},
    };
    for (const Row& row : rows) {
        QVERIFY2(PayStatusCode::isPaid(row.status) == row.paid, qPrintable(row.status));
        QVERIFY2(PayStatusCode::isPending(row.status) == row.pending, qPrintable(row.status));
        QVERIFY2(PayStatusCode::isPrintable(row.status) == row.printable, qPrintable(row.status));
    }
    QCOMPARE(PayStatusCode::PS_MEMBER_CHANGE_WX_PAY, QStringLiteral("PS_MEMBER_CHANGE_WX_PAY"));
    QCOMPARE(PayStatusCode::OPERATE_SETTLING, QStringLiteral("OPERATE_SETTLING"));
}

void TestCodeTables::paymentCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("tender");
    const QString none;
    QTest::newRow("wx 13+16") << "130000000000000001" << PayTypeTable::WX_PAY;
    QTest::newRow("wx 10+16") << "100000000000000000" << PayTypeTable::WX_PAY;
    QTest::newRow("wx 15+16") << "159999999999999999" << PayTypeTable::WX_PAY;
    QTest::newRow("16 prefix is nothing") << "160000000000000000" << none;
    QTest::newRow("10 with 17 digits") << "10000000000000000" << none;
    QTest::newRow("10 with 19 digits") << "1000000000000000000" << none;
    QTest::newRow("member 1636+14") << "163600000000000001" << PayTypeTable::MEMBER_WALLET;
    QTest::newRow("member 29+28") << "290000000000000000000000000003" << PayTypeTable::MEMBER_WALLET;
    QTest::newRow("ali 29+14") << "2900000000000000" << PayTypeTable::ALI_PAY;
    QTest::newRow("ali 28+16") << "280000000000000001" << PayTypeTable::ALI_PAY;
    QTest::newRow("ali 25+22") << "250000000000000000000000" << PayTypeTable::ALI_PAY;
    QTest::newRow("ali 30+14") << "3000000000000000" << PayTypeTable::ALI_PAY;
    QTest::newRow("31 prefix is nothing") << "3100000000000000" << none;
    QTest::newRow("ali 25+13 is short") << "250000000000000" << none;
    QTest::newRow("ali 25+23 is long") << "2500000000000000000000000" << none;
    QTest::newRow("union 62+17") << "6200000000000000000" << PayTypeTable::UNION_ONLINE;
    QTest::newRow("union 62+16") << "620000000000000000" << none;
    QTest::newRow("space") << "13000000000000 0001" << none;
    QTest::newRow("letter") << "13000000000000000a" << none;
    QTest::newRow("trailing newline") << "130000000000000001\n" << none;
    QTest::newRow("empty") << "" << none;
}

void TestCodeTables::paymentCodes() {
    QFETCH(QString, code);
    QFETCH(QString, tender);
    QCOMPARE(PaymentCodePatterns::tenderOf(code), tender);
    QCOMPARE(PaymentCodePatterns::isPaymentCode(code), !tender.isEmpty());
    if (!tender.isEmpty())
        QVERIFY(QRegExp(PaymentCodePatterns::patternOf(tender)).exactMatch(code));
}

void TestCodeTables::scannerChannels() {
    using namespace PaymentCodePatterns;
    QCOMPARE(forChannels(true, true, true, true),
             QStringList({WX_PAY, ALI_PAY, MEMBER_WALLET, UNION_ONLINE}));
    QCOMPARE(forChannels(false, true, false, true), QStringList({ALI_PAY, UNION_ONLINE}));
    QCOMPARE(forChannels(false, false, false, false), QStringList());
    QCOMPARE(patternOf(PayTypeTable::CASH), QString());
    // The patterns are quoted exactly: a single backslash before each d.
    QCOMPARE(WX_PAY, QStringLiteral("^((10)|(11)|(12)|(13)|(14)|(15))\\d{16}$"));
    QCOMPARE(MEMBER_WALLET, QStringLiteral("(?:^(1636)\\d{14}$|^(29)\\d{28}$)"));
}

void TestCodeTables::ipv4Address_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "192.168.1.100" << true;
    QTest::newRow("zeros") << "0.0.0.0" << true;
    QTest::newRow("top") << "255.255.255.255" << true;
    QTest::newRow("loopback") << "127.0.0.1" << true;
    QTest::newRow("256") << "192.168.1.256" << false;
    QTest::newRow("leading zero") << "192.168.01.1" << false;
    QTest::newRow("trailing point") << "192.168.1.1." << false;
    QTest::newRow("three numbers") << "192.168.1" << false;
    QTest::newRow("five numbers") << "1.2.3.4.5" << false;
    QTest::newRow("double point") << "1.2..3" << false;
    QTest::newRow("host name") << "printer" << false;
    QTest::newRow("empty") << "" << false;
}

void TestCodeTables::ipv4Address() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(InputPatterns::isIpv4Address(text), valid);
}

void TestCodeTables::fieldValidators_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    const int ok = QValidator::Acceptable;
    const int partial = QValidator::Intermediate;
    const int bad = QValidator::Invalid;
    QTest::newRow("amount") << InputPatterns::AMOUNT << "123456.78" << ok;
    QTest::newRow("amount point only") << InputPatterns::AMOUNT << "." << ok;
    QTest::newRow("amount without point") << InputPatterns::AMOUNT << "12" << partial;
    QTest::newRow("amount 7 digits") << InputPatterns::AMOUNT << "1234567.0" << bad;
    QTest::newRow("amount 3 decimals") << InputPatterns::AMOUNT << "1.234" << bad;
    QTest::newRow("amount sign") << InputPatterns::AMOUNT << "-1.00" << bad;
    QTest::newRow("code 32 digits") << InputPatterns::PAYMENT_CODE << QString(32, '7') << ok;
    QTest::newRow("code 33 digits") << InputPatterns::PAYMENT_CODE << QString(33, '7') << bad;
    QTest::newRow("code letter") << InputPatterns::PAYMENT_CODE << "12a" << bad;
    QTest::newRow("digits 100") << InputPatterns::DIGITS << QString(100, '1') << ok;
    QTest::newRow("digits 101") << InputPatterns::DIGITS << QString(101, '1') << bad;
    QTest::newRow("digits point") << InputPatterns::DIGITS << "1.5" << bad;
    QTest::newRow("digits+point") << InputPatterns::DIGITS_AND_POINT << "12.5" << ok;
    QTest::newRow("digits+point class chars") << InputPatterns::DIGITS_AND_POINT << "(1)|2" << ok;
    QTest::newRow("digits+point 21") << InputPatterns::DIGITS_AND_POINT << QString(21, '1') << bad;
    QTest::newRow("digits+point letter") << InputPatterns::DIGITS_AND_POINT << "1a" << bad;
    QTest::newRow("one and nine digits") << InputPatterns::ONE_AND_NINE_DIGITS << "1234567890" << ok;
}

void TestCodeTables::fieldValidators() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(int, state);
    QObject owner;
    QRegExpValidator* validator = InputPatterns::validator(pattern, &owner);
    QCOMPARE(validator->parent(), &owner);
    int pos = 0;
    QCOMPARE(static_cast<int>(validator->validate(text, pos)), state);
}

QTEST_MAIN(TestCodeTables)
#include "tst_codetables.moc"
