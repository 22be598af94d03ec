// The generic JSON binding: conversions into each property type, nested text, arrays,
// invalid input, object lists, and the way back to maps and JSON.
#include "TempProgramDir.h"
#include "model/JsonBinding.h"
#include "model/ServiceId.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <limits>

namespace {

// A small record with one property of every type the data records use, and one map property
// that rebuilds a child the way the records do.
class Sample : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int number READ number WRITE setNumber)
    Q_PROPERTY(ServiceId id READ id WRITE setId)
    Q_PROPERTY(double amount READ amount WRITE setAmount)
    Q_PROPERTY(bool flag READ flag WRITE setFlag)
    Q_PROPERTY(QVariantMap map READ map WRITE setMap)
    Q_PROPERTY(QVariantList list READ list WRITE setList)
    Q_PROPERTY(qlonglong stamp READ stamp WRITE setStamp)
    Q_PROPERTY(QVariantMap child READ child WRITE setChild)
    Q_PROPERTY(int readOnly READ readOnly)

public:
    explicit Sample(QObject* parent = nullptr) : QObject(parent) {}

    QString text() const { return m_text; }
    void setText(const QString& v) { m_text = v; }
    int number() const { return m_number; }
    void setNumber(int v) { m_number = v; }
    qint64 id() const { return m_id; }
    void setId(qint64 v) { m_id = v; }
    double amount() const { return m_amount; }
    void setAmount(double v) { m_amount = v; }
    bool flag() const { return m_flag; }
    void setFlag(bool v) { m_flag = v; }
    QVariantMap map() const { return m_map; }
    void setMap(const QVariantMap& v) { m_map = v; }
    QVariantList list() const { return m_list; }
    void setList(const QVariantList& v) { m_list = v; }
    qlonglong stamp() const { return m_stamp; }
    void setStamp(qlonglong v) { m_stamp = v; }
    QVariantMap child() const { return m_child; }
    void setChild(const QVariantMap& v);
    QPointer<Sample> childObject() const { return m_childObject; }
    int readOnly() const { return 3; }

private:
    QString m_text = QStringLiteral("start");
    int m_number = -1;
    qint64 m_id = -1;
    double m_amount = -1;
    bool m_flag = true;
    QVariantMap m_map{{"start", 1}};
    QVariantList m_list{QStringLiteral("start")};
    qlonglong m_stamp = -1;
    QPointer<Sample> m_childObject;
    QVariantMap m_child;
};

QVariant id(qint64 value) {
    return QVariant::fromValue(ServiceId(value));
}

void Sample::setChild(const QVariantMap& v) {
    m_child = v;
    m_childObject = new Sample(this);
    variantMapToQObject<Sample>(v, m_childObject);
}

} // namespace

class TestJsonBinding : public QObject {
    Q_OBJECT
private slots:
    void convertsMembers_data();
    void convertsMembers();
    void nestedValueAimedAtTextIsStoredAsJsonText();
    void keysAreCaseSensitiveAndUnknownOnesIgnored();
    void arrayOrInvalidTextChangesNothing();
    void nullTargetIsLeftAlone();
    void nullForChildMapMakesAFreshChild();
    void listBuildsOneObjectPerElement();
    void jsonListOfNoArrayIsEmpty_data();
    void jsonListOfNoArrayIsEmpty();
    void toVariantMapKeepsTypesAndHonoursIgnoreList();
    void toJsonSortsKeysAndWritesIdsAsStrings();
    void listToVariantListReplacesDestination();

private:
    TempProgramDir m_programDir;
};

// What one JSON member gives in each kind of property (starting from values none of the
// outcomes can produce by accident).
void TestJsonBinding::convertsMembers_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    const QVariantMap startMap{{"start", 1}};
    const QVariantList startList{QStringLiteral("start")};

    // string
    QTest::newRow("string -> text") << QByteArray(R"({"text":"abc"})") << "text" << QVariant("abc");
    QTest::newRow("string -> int") << QByteArray(R"({"number":"42"})") << "number" << QVariant(42);
    QTest::newRow("string 42 -> id") << QByteArray(R"({"id":"42"})") << "id" << id(42);
    QTest::newRow("string 42abc -> id") << QByteArray(R"({"id":"42abc"})") << "id" << id(0);
    QTest::newRow("string 12.5 -> id") << QByteArray(R"({"id":"12.5"})") << "id" << id(0);
    QTest::newRow("string 2^63-1 -> id")
        << QByteArray(R"({"id":"9223372036854775807"})") << "id" << id(Q_INT64_C(9223372036854775807));
    QTest::newRow("string -2^63 -> id")
        << QByteArray(R"({"id":"-9223372036854775808"})") << "id" << id(std::numeric_limits<qint64>::min());
    QTest::newRow("string 2^63 -> id") << QByteArray(R"({"id":"9223372036854775808"})") << "id" << id(0);
    QTest::newRow("string 12.5 -> int") << QByteArray(R"({"number":"12.5"})") << "number" << QVariant(0);
    QTest::newRow("empty string -> int") << QByteArray(R"({"number":""})") << "number" << QVariant(0);
    QTest::newRow("string -> double") << QByteArray(R"({"amount":"12.5"})") << "amount" << QVariant(12.5);
    QTest::newRow("bad string -> double") << QByteArray(R"({"amount":"x"})") << "amount" << QVariant(0.0);
    QTest::newRow("empty string -> bool") << QByteArray(R"({"flag":""})") << "flag" << QVariant(false);
    QTest::newRow("string 0 -> bool") << QByteArray(R"({"flag":"0"})") << "flag" << QVariant(false);
    QTest::newRow("string FaLsE -> bool") << QByteArray(R"({"flag":"FaLsE"})") << "flag" << QVariant(false);
    QTest::newRow("string no -> bool") << QByteArray(R"({"flag":"no"})") << "flag" << QVariant(true);
    QTest::newRow("string -> map") << QByteArray(R"({"map":"x"})") << "map" << QVariant(startMap);
    QTest::newRow("string -> list") << QByteArray(R"({"list":"x"})") << "list" << QVariant(startList);
    // number
    QTest::newRow("100 -> text") << QByteArray(R"({"text":100})") << "text" << QVariant("100");
    QTest::newRow("12.5 -> text") << QByteArray(R"({"text":12.5})") << "text" << QVariant("12.5");
    QTest::newRow("2.5 -> int") << QByteArray(R"({"number":2.5})") << "number" << QVariant(3);
    QTest::newRow("-2.5 -> int") << QByteArray(R"({"number":-2.5})") << "number" << QVariant(-2);
    QTest::newRow("42.5 -> id") << QByteArray(R"({"id":42.5})") << "id" << id(43);
    QTest::newRow("-2.5 -> id") << QByteArray(R"({"id":-2.5})") << "id" << id(-2);
    QTest::newRow("big id -> id") << QByteArray(R"({"id":3000000000})") << "id" << id(3000000000LL);
    QTest::newRow("2^53+1 -> id") << QByteArray(R"({"id":9007199254740993})") << "id"
                                  << id(9007199254740993LL);
    QTest::newRow("2^63-1 -> id") << QByteArray(R"({"id":9223372036854775807})") << "id"
                                  << id(Q_INT64_C(9223372036854775807));
    QTest::newRow("2^64 -> id") << QByteArray(R"({"id":18446744073709551616})") << "id" << id(0);
    QTest::newRow("-1e300 -> id") << QByteArray(R"({"id":-1e300})") << "id" << id(0);
    QTest::newRow("ms -> qlonglong") << QByteArray(R"({"stamp":1700000000123})") << "stamp"
                                     << QVariant(qlonglong(1700000000123LL));
    QTest::newRow("integer -> double") << QByteArray(R"({"amount":7})") << "amount" << QVariant(7.0);
    QTest::newRow("0 -> bool") << QByteArray(R"({"flag":0})") << "flag" << QVariant(false);
    QTest::newRow("0.5 -> bool") << QByteArray(R"({"flag":0.5})") << "flag" << QVariant(true);
    QTest::newRow("number -> map") << QByteArray(R"({"map":1})") << "map" << QVariant(startMap);
    // true / false
    QTest::newRow("true -> text") << QByteArray(R"({"text":true})") << "text" << QVariant("true");
    QTest::newRow("false -> text") << QByteArray(R"({"text":false})") << "text" << QVariant("false");
    QTest::newRow("true -> int") << QByteArray(R"({"number":true})") << "number" << QVariant(1);
    QTest::newRow("false -> id") << QByteArray(R"({"id":false})") << "id" << id(0);
    QTest::newRow("true -> id") << QByteArray(R"({"id":true})") << "id" << id(1);
    QTest::newRow("true -> double") << QByteArray(R"({"amount":true})") << "amount" << QVariant(1.0);
    QTest::newRow("false -> bool") << QByteArray(R"({"flag":false})") << "flag" << QVariant(false);
    QTest::newRow("true -> list") << QByteArray(R"({"list":true})") << "list" << QVariant(startList);
    // object
    QTest::newRow("object -> int") << QByteArray(R"({"number":{"a":1}})") << "number" << QVariant(-1);
    QTest::newRow("object -> id") << QByteArray(R"({"id":{"a":1}})") << "id" << id(-1);
    QTest::newRow("object -> double") << QByteArray(R"({"amount":{}})") << "amount" << QVariant(-1.0);
    QTest::newRow("object -> bool") << QByteArray(R"({"flag":{}})") << "flag" << QVariant(true);
    QTest::newRow("object -> map") << QByteArray(R"({"map":{"a":"b"}})") << "map"
                                   << QVariant(QVariantMap{{"a", "b"}});
    QTest::newRow("object -> list") << QByteArray(R"({"list":{"a":1}})") << "list" << QVariant(startList);
    // array
    QTest::newRow("array -> text") << QByteArray(R"({"text":[1,"x",null]})") << "text"
                                   << QVariant(R"([1.0,"x",null])");
    QTest::newRow("array -> int") << QByteArray(R"({"number":[1]})") << "number" << QVariant(-1);
    QTest::newRow("array -> id") << QByteArray(R"({"id":[1]})") << "id" << id(-1);
    QTest::newRow("array -> list") << QByteArray(R"({"list":[1,"x"]})") << "list"
                                   << QVariant(QVariantList{1.0, "x"});
    QTest::newRow("array -> map") << QByteArray(R"({"map":[1]})") << "map" << QVariant(startMap);
    // null
    QTest::newRow("null -> text") << QByteArray(R"({"text":null})") << "text" << QVariant(QString());
    QTest::newRow("null -> int") << QByteArray(R"({"number":null})") << "number" << QVariant(0);
    QTest::newRow("null -> id") << QByteArray(R"({"id":null})") << "id" << id(0);
    QTest::newRow("null -> double") << QByteArray(R"({"amount":null})") << "amount" << QVariant(0.0);
    QTest::newRow("null -> bool") << QByteArray(R"({"flag":null})") << "flag" << QVariant(false);
    QTest::newRow("null -> map") << QByteArray(R"({"map":null})") << "map" << QVariant(QVariantMap());
    QTest::newRow("null -> list") << QByteArray(R"({"list":null})") << "list" << QVariant(QVariantList());
    // a read-only property is never written
    QTest::newRow("read-only") << QByteArray(R"({"readOnly":9})") << "readOnly" << QVariant(3);
}

void TestJsonBinding::convertsMembers() {
    QFETCH(QByteArray, json);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    Sample sample;
    QVERIFY(jsonToQObject<Sample>(json, &sample));
    const QVariant actual = sample.property(property.toLatin1().constData());
    QCOMPARE(actual.userType(), expected.userType());
    QCOMPARE(actual, expected);

    // A reply is bound straight from its parsed tree; the variant map of the same object gives
    // the same outcome.
    Sample viaMap;
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    variantMapToQObject<Sample>(JsonBindingCore::jsonToVariant(object).toMap(), &viaMap);
    const QVariant mapped = viaMap.property(property.toLatin1().constData());
    QCOMPARE(mapped.userType(), expected.userType());
    QCOMPARE(mapped, expected);
}

void TestJsonBinding::nestedValueAimedAtTextIsStoredAsJsonText() {
    Sample sample;
    QVERIFY(jsonToQObject<Sample>(QString::fromUtf8(R"({"text":{"b":"元","a":5,"c":[true,1.5]}})"),
                                  QPointer<Sample>(&sample)));
    QCOMPARE(sample.text(), QStringLiteral(R"({"a":5.0,"b":"\u5143","c":[true,1.5]})"));

    // The same through a variant map, and objectName as a key sets the object name.
    variantMapToQObject<Sample>(
        QVariantMap{{"text", QVariantMap{{"z", QVariant()}}}, {"objectName", "named"}}, &sample);
    QCOMPARE(sample.text(), QStringLiteral(R"({"z":null})"));
    QCOMPARE(sample.objectName(), QStringLiteral("named"));
}

void TestJsonBinding::keysAreCaseSensitiveAndUnknownOnesIgnored() {
    Sample sample;
    QVERIFY(jsonToQObject<Sample>(QByteArray(R"({"Number":5,"TEXT":"x","unknown":1,"number":4})"), &sample));
    QCOMPARE(sample.number(), 4);
    QCOMPARE(sample.text(), QStringLiteral("start"));
}

void TestJsonBinding::arrayOrInvalidTextChangesNothing() {
    Sample sample;
    QVERIFY(jsonToQObject<Sample>(QByteArray(R"([{"number":5}])"), &sample));
    QCOMPARE(sample.number(), -1);

    const QByteArray invalid[] = {"", "{", "{\"number\":5", "<html>error</html>", "{\"number\":5}x"};
    for (const QByteArray& text : invalid) {
        QVERIFY2(!jsonToQObject<Sample>(text, &sample), text.constData());
        QCOMPARE(sample.number(), -1);
    }
}

void TestJsonBinding::nullTargetIsLeftAlone() {
    QPointer<Sample> gone(new Sample);
    delete gone.data();
    QVERIFY(!jsonToQObject<Sample>(QByteArray(R"({"number":5})"), gone));
    variantMapToQObject<Sample>(QVariantMap{{"number", 5}}, gone);
    QCOMPARE(qobjectToVariantMap<Sample>(gone, {"objectName"}), QVariantMap());
    QCOMPARE(qobjectToJson<Sample>(gone), QByteArray("{}"));
}

void TestJsonBinding::nullForChildMapMakesAFreshChild() {
    Sample sample;
    QVERIFY(jsonToQObject<Sample>(QByteArray(R"({"child":{"number":8}})"), &sample));
    QPointer<Sample> first = sample.childObject();
    QVERIFY(first);
    QCOMPARE(first->number(), 8);

    QVERIFY(jsonToQObject<Sample>(QByteArray(R"({"child":null})"), &sample));
    QVERIFY(sample.childObject());
    QVERIFY(sample.childObject() != first);
    QCOMPARE(sample.childObject()->number(), -1);
    // The first child stays alive, owned by the record.
    QVERIFY(first);
    QCOMPARE(first->parent(), &sample);
    QCOMPARE(first->number(), 8);

    // A text aimed at the map property leaves the child alone.
    QPointer<Sample> second = sample.childObject();
    QVERIFY(jsonToQObject<Sample>(QByteArray(R"({"child":"x"})"), &sample));
    QCOMPARE(sample.childObject(), second);
}

void TestJsonBinding::listBuildsOneObjectPerElement() {
    QObject owner;
    const QVariantList list{QVariantMap{{"number", 1}}, 7.0, QVariantMap{{"text", "c"}, {"id", "9"}}};
    const QList<QPointer<Sample>> objects = variantListToQObjectList<Sample>(list, &owner);
    QCOMPARE(objects.size(), 3);
    for (const QPointer<Sample>& object : objects) {
        QVERIFY(object);
        QCOMPARE(object->parent(), &owner);
    }
    QCOMPARE(objects[0]->number(), 1);
    QCOMPARE(objects[1]->number(), -1);
    QCOMPARE(objects[1]->text(), QStringLiteral("start"));
    QCOMPARE(objects[2]->text(), QStringLiteral("c"));
    QCOMPARE(objects[2]->id(), qint64(9));

    const QList<QPointer<Sample>> parsed =
        jsonToQObjectList<Sample>(QStringLiteral(R"([{"number":2},null,"x",[1],{"amount":1.5}])"));
    QCOMPARE(parsed.size(), 5);
    QCOMPARE(parsed[0]->number(), 2);
    QCOMPARE(parsed[2]->number(), -1);
    QCOMPARE(parsed[4]->amount(), 1.5);
    for (const QPointer<Sample>& object : parsed) {
        QCOMPARE(object->parent(), nullptr);
        delete object.data();
    }
}

void TestJsonBinding::jsonListOfNoArrayIsEmpty_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty text") << QString();
    QTest::newRow("empty object") << QStringLiteral("{}");
    QTest::newRow("object") << QStringLiteral(R"({"number":1})");
    QTest::newRow("invalid") << QStringLiteral("[{");
    QTest::newRow("empty array") << QStringLiteral("[]");
}

void TestJsonBinding::jsonListOfNoArrayIsEmpty() {
    QFETCH(QString, text);
    QVERIFY(jsonToQObjectList<Sample>(text).isEmpty());
}

void TestJsonBinding::toVariantMapKeepsTypesAndHonoursIgnoreList() {
    Sample sample;
    sample.setObjectName("name");
    sample.setId(7);
    const QVariantMap map = qobjectToVariantMap<Sample>(&sample, {"objectName", "stamp"});
    QVERIFY(!map.contains("objectName"));
    QVERIFY(!map.contains("stamp"));
    QCOMPARE(map.value("id").userType(), qMetaTypeId<ServiceId>());
    QCOMPARE(map.value("id"), id(7));
    QCOMPARE(map.value("readOnly"), QVariant(3));
    QCOMPARE(map.size(), 9);
    // An ignore list is matched exactly.
    QVERIFY(qobjectToVariantMap<Sample>(&sample, {"objectname"}).contains("objectName"));
}

void TestJsonBinding::toJsonSortsKeysAndWritesIdsAsStrings() {
    Sample sample;
    sample.setObjectName("never written");
    sample.setText("x");
    sample.setNumber(1);
    sample.setId(7);
    sample.setAmount(5);
    sample.setFlag(false);
    sample.setMap({{"b", 1}, {"a", "元"}});
    sample.setList({2, "y"});
    sample.setStamp(1700000000123LL);
    QCOMPARE(
        qobjectToJson<Sample>(&sample),
        QByteArray(R"({"amount":5,"child":{},"flag":false,"id":"7","list":[2,"y"],)"
                   R"("map":{"a":"元","b":1},"number":1,"readOnly":3,"stamp":1700000000123,"text":"x"})"));

    sample.setId(0);
    QVERIFY(qobjectToJson<Sample>(&sample).contains(R"("id":"0")"));
    // Ids and whole numbers keep every digit, beyond a double's precision too.
    sample.setId(-9007199254740993LL);
    sample.setList({QVariant(qlonglong(9007199254740993LL)), 2.5});
    const QByteArray wide = qobjectToJson<Sample>(&sample);
    QVERIFY2(wide.contains(R"("id":"-9007199254740993")"), wide.constData());
    QVERIFY2(wide.contains(R"("list":[9007199254740993,2.5])"), wide.constData());

    // Round trip: the JSON reads back into an equal object.
    Sample copy;
    QVERIFY(jsonToQObject<Sample>(qobjectToJson<Sample>(&sample), &copy));
    QCOMPARE(qobjectToVariantMap<Sample>(&copy, {"objectName"}),
             qobjectToVariantMap<Sample>(&sample, {"objectName"}));
}

void TestJsonBinding::listToVariantListReplacesDestination() {
    QObject owner;
    QList<QPointer<Sample>> objects = variantListToQObjectList<Sample>(
        {QVariantMap{{"number", 1}}, QVariantMap{{"number", 2}}, QVariantMap{}}, &owner);
    delete objects[1].data();
    QVariantList destination{"old"};
    qobjectListToVariantList<Sample>(objects, destination);
    QCOMPARE(destination.size(), 2);
    QCOMPARE(destination[0].toMap().value("number"), QVariant(1));
    QCOMPARE(destination[1].toMap().value("number"), QVariant(-1));
    QVERIFY(!destination[0].toMap().contains("objectName"));
}

QTEST_GUILESS_MAIN(TestJsonBinding)
#include "tst_jsonbinding.moc"
