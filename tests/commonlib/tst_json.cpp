#include "Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <limits>

class TestJson : public QObject {
    Q_OBJECT
private slots:
    void writesValues_data();
    void writesValues();
    void refusesSpecialNumbers_data();
    void refusesSpecialNumbers();
    void sortsKeysAtEveryLevel();
    void qjsonObjectOverloadKeepsWholeNumbers();
    void wideIntegersKeepEveryDigit();
    void textReadsBackAsTheSameValue();
};

void TestJson::writesValues_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("invalid") << QVariant() << QByteArray("null");
    QTest::newRow("true") << QVariant(true) << QByteArray("true");
    QTest::newRow("false") << QVariant(false) << QByteArray("false");
    QTest::newRow("int") << QVariant(-42) << QByteArray("-42");
    QTest::newRow("longlong") << QVariant(qlonglong(1234567890123LL)) << QByteArray("1234567890123");
    QTest::newRow("long as text") << QVariant::fromValue<long>(7) << QByteArray("\"7\"");
    QTest::newRow("whole double") << QVariant(5.0) << QByteArray("5.0");
    QTest::newRow("negative whole double") << QVariant(-3.0) << QByteArray("-3.0");
    QTest::newRow("zero double") << QVariant(0.0) << QByteArray("0.0");
    QTest::newRow("fraction") << QVariant(12.5) << QByteArray("12.5");
    QTest::newRow("0.1+0.2, 16 digits") << QVariant(0.1 + 0.2) << QByteArray("0.3");
    QTest::newRow("third") << QVariant(1.0 / 3.0) << QByteArray("0.3333333333333333");
    QTest::newRow("large") << QVariant(1e20) << QByteArray("1e+20");
    QTest::newRow("small") << QVariant(1e-7) << QByteArray("1e-07");
    QTest::newRow("16 digits whole") << QVariant(1234567890123456.0) << QByteArray("1234567890123456.0");
    QTest::newRow("17 digits") << QVariant(12345678901234567.0) << QByteArray("1.234567890123457e+16");
    QTest::newRow("string") << QVariant(QStringLiteral("abc")) << QByteArray("\"abc\"");
    QTest::newRow("null string") << QVariant(QString()) << QByteArray("\"\"");
    QTest::newRow("escapes") << QVariant(QStringLiteral("a\"b\\c\bd\fe\nf\rg\th/"))
                             << QByteArray("\"a\\\"b\\\\c\\bd\\fe\\nf\\rg\\th/\"");
    QTest::newRow("non-ascii") << QVariant(QStringLiteral("收款元"))
                               << QByteArray("\"\\u6536\\u6b3e\\u5143\"");
    QTest::newRow("outside the basic plane")
        << QVariant(QString::fromUtf8("\xF0\x9F\x98\x80")) << QByteArray("\"\\ud83d\\ude00\"");
    QTest::newRow("other control char") << QVariant(QString(QChar(0x01))) << QByteArray("\"\\u0001\"");
    QTest::newRow("byte array") << QVariant(QByteArray("raw")) << QByteArray("\"raw\"");
    QTest::newRow("empty map") << QVariant(QVariantMap()) << QByteArray("{}");
    QTest::newRow("empty list") << QVariant(QVariantList()) << QByteArray("[]");
    QTest::newRow("string list") << QVariant(QStringList{"a", "b"}) << QByteArray("[\"a\",\"b\"]");

    QVariantMap nested;
    nested.insert("list", QVariantList{1, 2.0, QString("x"), QVariant(), QVariantMap{{"k", false}}});
    nested.insert("amount", 12.0);
    QTest::newRow("nested") << QVariant(nested)
                            << QByteArray("{\"amount\":12.0,\"list\":[1,2.0,\"x\",null,{\"k\":false}]}");
}

void TestJson::writesValues() {
    QFETCH(QVariant, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(Json::toJsonString(value), expected);
}

void TestJson::refusesSpecialNumbers_data() {
    QTest::addColumn<QVariant>("value");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("nan") << QVariant(nan);
    QTest::newRow("inf") << QVariant(inf);
    QTest::newRow("-inf") << QVariant(-inf);
    QTest::newRow("nan deep in a map") << QVariant(QVariantMap{{"a", 1}, {"b", QVariantList{1, nan}}});
}

void TestJson::refusesSpecialNumbers() {
    QFETCH(QVariant, value);
    QVERIFY(Json::toJsonString(value).isEmpty());
    bool ok = true;
    JsonSerializer().serialize(value, &ok);
    QVERIFY(!ok);
}

void TestJson::sortsKeysAtEveryLevel() {
    QVariantMap inner{{"zeta", 1}, {"Alpha", 2}, {"beta", 3}};
    QVariantMap outer{{"b", inner}, {"a", QString("x")}, {"B", true}};
    QCOMPARE(Json::toJsonString(QVariant(outer)),
             QByteArray("{\"B\":true,\"a\":\"x\",\"b\":{\"Alpha\":2,\"beta\":3,\"zeta\":1}}"));

    QVariantHash hash{{"y", 1}, {"x", 2}};
    QCOMPARE(Json::toJsonString(QVariant(hash)), QByteArray("{\"x\":2,\"y\":1}"));
}

void TestJson::qjsonObjectOverloadKeepsWholeNumbers() {
    QJsonObject object{{"a", 5.0}, {"b", "元"}};
    QCOMPARE(Json::toJsonString(object), QByteArray("{\"a\":5,\"b\":\"元\"}"));
    QCOMPARE(Json::toJsonString(QVariant(QVariantMap{{"a", 5.0}})), QByteArray("{\"a\":5.0}"));
}

// 64-bit ids beyond a double's precision are written with all their digits, among values the Qt
// document writes as it always did; variants become JSON values without a double in between.
void TestJson::wideIntegersKeepEveryDigit() {
    const qint64 wide = Q_INT64_C(9007199254740993);
    const qint64 lowest = std::numeric_limits<qint64>::min();
    const qint64 highest = std::numeric_limits<qint64>::max();
    // A request body as the request layer makes one, with markers in place of the wide numbers
    // for the text the Qt document writes.
    const auto body = [](qint64 a, qint64 b, qint64 c) {
        QJsonObject object{{"remark", QStringLiteral("退\"货\n\\") + QChar(1)},
                           {"fee", 0.1},
                           {"small", 2147483647},
                           {"double", 1e17}};
        Json::insertWhole(object, QStringLiteral("tradeId"), a);
        object.insert(QStringLiteral("list"), Json::toJsonValue(QVariantList{
                                                  QVariant::fromValue<qlonglong>(b), 1.5, true, QVariant()}));
        object.insert(
            QStringLiteral("nested"),
            Json::toJsonValue(QVariantMap{{"max", QVariant::fromValue<qlonglong>(c)}, {"元", "x"}}));
        object.insert(QStringLiteral("later"), QStringLiteral("inserted after"));
        return object;
    };
    const QJsonObject written = body(wide, -wide, highest);
    QCOMPARE(written.value("tradeId").toVariant().toLongLong(), wide);
    QByteArray expected = QJsonDocument(body(1111111, -2222222, 3333333)).toJson(QJsonDocument::Compact);
    expected.replace(":1111111", ":" + QByteArray::number(wide));
    expected.replace("[-2222222", "[" + QByteArray::number(-wide));
    expected.replace(":3333333", ":" + QByteArray::number(highest));
    QCOMPARE(Json::toJsonString(written), expected);
    QVERIFY(Json::toJsonString(body(lowest, 0, 0)).endsWith(R"("tradeId":-9223372036854775808})"));
    // A number that fits a double is inserted as it always was.
    QJsonObject small;
    Json::insertWhole(small, QStringLiteral("tradeId"), 2147483648LL);
    QCOMPARE(small, (QJsonObject{{"tradeId", 2147483648LL}}));

    // Everything else, a whole double beyond 2^53 included, comes out as the Qt document writes it.
    const QJsonObject ordinary = body(9007199254740992LL, -5, 0);
    QCOMPARE(Json::toJsonString(ordinary), QJsonDocument(ordinary).toJson(QJsonDocument::Compact));
    const QVariantMap narrow{
        {"small", 7}, {"flag", true}, {"none", QVariant()}, {"list", QVariantList{1, "x"}}};
    QCOMPARE(Json::toJsonValue(narrow), QJsonValue::fromVariant(narrow));
}

void TestJson::textReadsBackAsTheSameValue() {
    QVariantMap map{{"name", QStringLiteral("张三\t\"q\"")},
                    {"ctrl", QString(QChar(0x1f))},
                    {"amount", 0.07},
                    {"items", QVariantList{QVariantMap{{"n", 1}}}}};
    const QByteArray text = Json::toJsonString(QVariant(map));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(document.object().toVariantMap(), map);
}

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
