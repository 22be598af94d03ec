#include "CamalUtil.h"
#include "DateTimeUtil.h"
#include "MathUtil.h"
#include "RandomUtil.h"
#include "StringUtil.h"

#include <QSet>
#include <QtTest>

#include <string>

Q_DECLARE_METATYPE(std::string)

namespace {
QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<int>(s.size()));
}
} // namespace

class TestTextUtil : public QObject {
    Q_OBJECT
private slots:
    void gbk_data();
    void gbk();
    void utf8CutsAtZero();
    void hexToBytes_data();
    void hexToBytes();
    void bytesToHex();
    void decimalToHex_data();
    void decimalToHex();
    void trimRemovesOnlySpaces();
    void takeNumber_data();
    void takeNumber();
    void amounts();
    void decimalText_data();
    void decimalText();
    void dates();
    void camelCase_data();
    void camelCase();
    void randomStrings();
    void uuids();
};

void TestTextUtil::gbk_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("ascii") << QStringLiteral("Total 12.50") << QByteArray("Total 12.50");
    QTest::newRow("chinese") << QStringLiteral("收款") << QByteArray("\xca\xd5\xbf\xee");
    QTest::newRow("outside gb2312") << QStringLiteral("aẞb") << QByteArray("a?b");
    QTest::newRow("cut at zero") << QString::fromLatin1("ab\0cd", 5) << QByteArray("ab");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestTextUtil::gbk() {
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(bytes(StringUtil::toGBK(text)), expected);
}

void TestTextUtil::utf8CutsAtZero() {
    QCOMPARE(bytes(StringUtil::toUTF8(QStringLiteral("元"))), QByteArray("\xe5\x85\x83"));
    QCOMPARE(bytes(StringUtil::toUTF8(QString::fromLatin1("x\0y", 3))), QByteArray("x"));
}

void TestTextUtil::hexToBytes_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("lower case with spaces") << "1b 45 01" << QByteArray("\x1b\x45\x01", 3);
    QTest::newRow("no spaces") << "1B4A" << QByteArray("\x1b\x4a");
    QTest::newRow("single digit at the end") << "1B 4A 6" << QByteArray("\x1b\x4a\x06");
    QTest::newRow("invalid pair gives zero") << "ZZ41" << QByteArray("\x00\x41", 2);
    QTest::newRow("leading valid digit only") << "4Z" << QByteArray("\x04");
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("only spaces") << "   " << QByteArray();
}

void TestTextUtil::hexToBytes() {
    QFETCH(QString, hex);
    QFETCH(QByteArray, expected);
    QCOMPARE(bytes(StringUtil::hexStringToString(hex.toStdString())), expected);
}

void TestTextUtil::bytesToHex() {
    QCOMPARE(StringUtil::stringToHexString(std::string("\x1b\x73\x31\x00\xff", 5)),
             std::string("1B733100FF"));
    QCOMPARE(StringUtil::stringToHexString(std::string()), std::string());
    const std::string all = std::string("\x00\x7f\x80\xfe", 4);
    QCOMPARE(StringUtil::hexStringToString(StringUtil::stringToHexString(all)), all);
}

void TestTextUtil::decimalToHex_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("5") << 5 << "5";
    QTest::newRow("250") << 250 << "FA";
    QTest::newRow("4096") << 4096 << "1000";
    QTest::newRow("int max") << 2147483647 << "7FFFFFFF";
}

void TestTextUtil::decimalToHex() {
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(StringUtil::DecIntToHexStr(n)), expected);
}

void TestTextUtil::trimRemovesOnlySpaces() {
    std::string text = " a b ";
    StringUtil::trim(text);
    QCOMPARE(text, std::string("ab"));
    std::string tabs = "a\tb\n";
    StringUtil::trim(tabs);
    QCOMPARE(tabs, std::string("a\tb\n"));
    QCOMPARE(StringUtil::toUpper("ab1é"), std::string("AB1é"));
    QCOMPARE(StringUtil::toLower("AB1"), std::string("ab1"));
}

void TestTextUtil::takeNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("currency") << QStringLiteral("¥1,234.50元") << "1234.50";
    QTest::newRow("two points") << "1.2.3"
                                << "1.23";
    QTest::newRow("no digits") << QStringLiteral("合计") << "";
    QTest::newRow("full-width digits are dropped") << QStringLiteral("１2") << "2";
}

void TestTextUtil::takeNumber() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StringUtil::takeNumber2String(text), expected);
}

void TestTextUtil::amounts() {
    QCOMPARE(MathUtil::EPS, 1e-6);
    QVERIFY(!MathUtil::compare(0.0000005, 0));
    QVERIFY(MathUtil::compare(0.01, 0));
    QVERIFY(!MathUtil::compare(0, 0.01));
    QVERIFY(MathUtil::isEquals(0.1 + 0.2, 0.3));
    QVERIFY(!MathUtil::isEquals(0.01, 0.02));
    QCOMPARE(MathUtil::toDouble(12.345678), 12.35);
    QCOMPARE(MathUtil::toDouble(QStringLiteral("abc")), 0.0);
    QCOMPARE(MathUtil::toDouble(QStringLiteral("7.005")), 7.0); // 7.005 is 7.00499.. in binary
}

void TestTextUtil::decimalText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("12.5") << "12.5" << 2 << "12.50";
    QTest::newRow("not a number") << "abc" << 2 << "0.00";
    QTest::newRow("empty") << "" << 2 << "0.00";
    QTest::newRow("rounds") << "0.126" << 2 << "0.13";
    QTest::newRow("no decimals") << "99.6" << 0 << "100";
    QTest::newRow("spaces") << " 3 " << 1 << "3.0";
}

void TestTextUtil::decimalText() {
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(MathUtil::toDecimalString(text, decimals), expected);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    QCOMPARE(MathUtil::toDecimalString(ok ? value : 0.0, decimals), expected);
}

void TestTextUtil::dates() {
    const QDateTime moment(QDate(2021, 3, 11), QTime(9, 5, 7, 42));
    QCOMPARE(DateTimeUtil::dateToString(moment, "yyyy-MM-dd hh:mm:ss,zzz"),
             QString("2021-03-11 09:05:07,042"));
    QCOMPARE(DateTimeUtil::stringToDate("2021-03-11 09:05:07", "yyyy-MM-dd hh:mm:ss"), moment.addMSecs(-42));
    QVERIFY(!DateTimeUtil::stringToDate("11/03/2021", "yyyy-MM-dd hh:mm:ss").isValid());
    QVERIFY(!DateTimeUtil::stringToDate("2021-02-30 00:00:00", "yyyy-MM-dd hh:mm:ss").isValid());

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 now = DateTimeUtil::getunixtime();
    QVERIFY(now >= before && now - before < 5000);
    QVERIFY(now > 1600000000000LL); // milliseconds, not seconds

    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    QCOMPARE(DateTimeUtil::OneDayStartMinuteStr(), today + " 00:00:00");
    QCOMPARE(DateTimeUtil::OneDayLastMinuteStr(), today + " 23:59:59");
    QCOMPARE(DateTimeUtil::OneDayStartMinute(), QDateTime(QDate::currentDate(), QTime(0, 0, 0)));
    QCOMPARE(DateTimeUtil::OneDayLastMinute(), QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    QCOMPARE(DateTimeUtil::getDate("yyyy-MM-dd"), today);
}

void TestTextUtil::camelCase_data() {
    QTest::addColumn<QString>("camel");
    QTest::addColumn<QString>("under");
    QTest::addColumn<QString>("backToCamel");
    QTest::newRow("orderId") << "orderId"
                             << "order_id"
                             << "orderId";
    QTest::newRow("OrderId") << "OrderId"
                             << "order_id"
                             << "orderId";
    QTest::newRow("no capitals") << "amount"
                                 << "amount"
                                 << "amount";
    QTest::newRow("non-ascii kept") << QStringLiteral("金额Total") << QStringLiteral("金额_total")
                                    << QStringLiteral("金额Total");
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestTextUtil::camelCase() {
    QFETCH(QString, camel);
    QFETCH(QString, under);
    QFETCH(QString, backToCamel);
    QCOMPARE(CamalUtil::CamelToUnderLine(camel), under);
    QCOMPARE(CamalUtil::UnderLineToCamel(under), backToCamel);
    QCOMPARE(CamalUtil::UnderLineToCamel("_pay_type_2"), QString("_payType2"));
}

void TestTextUtil::randomStrings() {
    const QByteArray alphabet("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QVERIFY(RandomUtil::getRandomString(0).isEmpty());
    QVERIFY(RandomUtil::getRandomString(-3).isEmpty());
    QSet<QByteArray> seen;
    for (int i = 0; i < 200; ++i) {
        const QByteArray text = RandomUtil::getRandomString(16);
        QCOMPARE(text.size(), 16);
        for (char c : text)
            QVERIFY2(alphabet.contains(c), text.constData());
        seen.insert(text);
    }
    // Back-to-back calls (many within one millisecond) never repeat.
    QCOMPARE(seen.size(), 200);
}

void TestTextUtil::uuids() {
    QSet<QByteArray> seen;
    for (int i = 0; i < 100; ++i) {
        const QByteArray id = RandomUtil::getUUid();
        QCOMPARE(id.size(), 32);
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(QString::fromLatin1(id)).hasMatch());
        QCOMPARE(id.at(12), '4'); // version 4
        seen.insert(id);
    }
    QCOMPARE(seen.size(), 100);
}

QTEST_GUILESS_MAIN(TestTextUtil)
#include "tst_textutil.moc"
