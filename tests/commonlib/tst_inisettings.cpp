#include "IniSettingsUtil.h"
#include "TempProgramDir.h"

#include <QFile>
#include <QtTest>

// A settings-like object with one property of each stored kind.
class SampleSetting : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(long shopId MEMBER shopId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QVariantMap printer MEMBER printer)
    Q_PROPERTY(QVariantList list MEMBER list)
public:
    bool enabled = true;
    int count = 3;
    long shopId = 0;
    QString name;
    QVariantMap printer;
    QVariantList list;
};

class TestIniSettings : public QObject {
    Q_OBJECT
private slots:
    void init() { m_dir.reset(new TempProgramDir); }
    void cleanup() { m_dir.reset(); }

    void missingKeyIsEmpty();
    void valueSurvivesWithUtf8Text();
    void removeKeyAndNode();
    void defaultConstructedHandleDoesNothing();
    void objectRoundTrip();
    void readObjectConversions_data();
    void readObjectConversions();
    void unreadableJsonLeavesPropertyAlone();
    void extraKeysStay();

private:
    QString configPath() const { return m_dir->filePath("config.ini"); }
    QByteArray fileText() const {
        QFile file(configPath());
        // Lines end in CR LF on Windows.
        return file.open(QIODevice::ReadOnly) ? file.readAll().replace("\r\n", "\n") : QByteArray();
    }
    QScopedPointer<TempProgramDir> m_dir;
};

void TestIniSettings::missingKeyIsEmpty() {
    IniSettingsUtil ini;
    ini.settings_init(configPath());
    QCOMPARE(ini.getValue("SettingSystem", "nothing"), QString());
    QVERIFY(!QFile::exists(configPath())); // reading never creates the file
}

void TestIniSettings::valueSurvivesWithUtf8Text() {
    {
        IniSettingsUtil ini;
        ini.settings_init(configPath());
        IniSettingsUtil copy = ini;
        copy.setValue("SettingLogin", "account", QStringLiteral("收银员01"));
    } // the last copy writes the file
    QVERIFY(fileText().contains("[SettingLogin]"));
    QVERIFY(fileText().contains(QStringLiteral("account=收银员01").toUtf8()));

    IniSettingsUtil again;
    again.settings_init(configPath());
    QCOMPARE(again.getValue("SettingLogin", "account"), QStringLiteral("收银员01"));
}

void TestIniSettings::removeKeyAndNode() {
    IniSettingsUtil ini;
    ini.settings_init(configPath());
    ini.setValue("A", "one", "1");
    ini.setValue("A", "two", "2");
    ini.setValue("B", "three", "3");
    ini.removeKey("A", "one");
    QCOMPARE(ini.getValue("A", "one"), QString());
    QCOMPARE(ini.getValue("A", "two"), QString("2"));
    ini.removeNode("B");
    QCOMPARE(ini.getValue("B", "three"), QString());
    QVERIFY(ini.sync());
    QVERIFY(!fileText().contains("[B]"));
    QVERIFY(fileText().contains("[A]"));
}

void TestIniSettings::defaultConstructedHandleDoesNothing() {
    IniSettingsUtil ini;
    ini.setValue("A", "k", "v");
    QCOMPARE(ini.getValue("A", "k"), QString());
    QVERIFY(!ini.sync());
    SampleSetting object;
    ini.writeObject("SampleSetting", QPointer<SampleSetting>(&object));
    ini.readObject("SampleSetting", QPointer<SampleSetting>(&object));
}

void TestIniSettings::objectRoundTrip() {
    SampleSetting written;
    written.enabled = false;
    written.count = -7;
    written.shopId = 200;
    written.name = QStringLiteral("一号店, 东门");
    written.printer = QVariantMap{{"comRate", 9600}, {"name", QString()}, {"type", 0}};
    written.list = QVariantList{QVariantMap{{"tag", QStringLiteral("收款")}}, 2.0};
    {
        IniSettingsUtil ini;
        ini.settings_init(configPath());
        ini.writeObject("SampleSetting", QPointer<SampleSetting>(&written));
        QVERIFY(ini.sync());
    }
    const QByteArray text = fileText();
    QVERIFY2(!text.contains("objectName"), text.constData());
    QVERIFY2(text.contains("shopId=200\n"), text.constData());
    QVERIFY2(text.contains("printer=\"{\\\"comRate\\\":9600,\\\"name\\\":\\\"\\\",\\\"type\\\":0}\""),
             text.constData());
    QVERIFY2(text.contains("\\\\u6536\\\\u6b3e"), text.constData()); // \u escapes, backslash doubled by INI
    QVERIFY2(text.contains(QStringLiteral("name=\"一号店, 东门\"").toUtf8()), text.constData());

    SampleSetting read;
    IniSettingsUtil ini;
    ini.settings_init(configPath());
    ini.readObject("SampleSetting", QPointer<SampleSetting>(&read));
    QCOMPARE(read.enabled, false);
    QCOMPARE(read.count, -7);
    QCOMPARE(read.shopId, 200L);
    QCOMPARE(read.name, written.name);
    QCOMPARE(read.printer, written.printer);
    QCOMPARE(read.list, written.list);

    SampleSetting empty;
    empty.list = QVariantList();
    ini.writeObject("Empty", QPointer<SampleSetting>(&empty));
    QVERIFY(ini.sync());
    QVERIFY2(fileText().contains("list=[]\n"), fileText().constData());
}

void TestIniSettings::readObjectConversions_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("int not a number") << "count"
                                      << "abc" << QVariant(0);
    QTest::newRow("bool yes") << "enabled"
                              << "yes" << QVariant(true);
    QTest::newRow("bool FALSE") << "enabled"
                                << "FALSE" << QVariant(false);
    QTest::newRow("bool 0") << "enabled"
                            << "0" << QVariant(false);
    QTest::newRow("long") << "shopId"
                          << "123" << QVariant::fromValue<long>(123);
    QTest::newRow("empty map text") << "printer"
                                    << "{}" << QVariant(QVariantMap());
}

void TestIniSettings::readObjectConversions() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    IniSettingsUtil ini;
    ini.settings_init(configPath());
    ini.setValue("S", key, text);
    SampleSetting object;
    object.printer = QVariantMap{{"old", 1}};
    ini.readObject("S", QPointer<SampleSetting>(&object));
    QCOMPARE(object.property(key.toLatin1()), expected);
}

void TestIniSettings::unreadableJsonLeavesPropertyAlone() {
    IniSettingsUtil ini;
    ini.settings_init(configPath());
    ini.setValue("S", "list", "[{\"tag\":");
    ini.setValue("S", "printer", "not json");
    SampleSetting object;
    object.list = QVariantList{1};
    object.printer = QVariantMap{{"a", 1}};
    ini.readObject("S", QPointer<SampleSetting>(&object));
    QCOMPARE(object.list, QVariantList{1});
    QCOMPARE(object.printer, (QVariantMap{{"a", 1}}));
}

void TestIniSettings::extraKeysStay() {
    IniSettingsUtil ini;
    ini.settings_init(configPath());
    ini.setValue("SampleSetting", "fromNewerVersion", "x");
    ini.setValue("Other", "k", "v");
    SampleSetting object;
    ini.readObject("SampleSetting", QPointer<SampleSetting>(&object));
    ini.writeObject("SampleSetting", QPointer<SampleSetting>(&object));
    QVERIFY(ini.sync());
    QCOMPARE(ini.getValue("SampleSetting", "fromNewerVersion"), QString("x"));
    QCOMPARE(ini.getValue("Other", "k"), QString("v"));
    QCOMPARE(ini.getValue("SampleSetting", "count"), QString("3"));
}

QTEST_GUILESS_MAIN(TestIniSettings)
#include "tst_inisettings.moc"
