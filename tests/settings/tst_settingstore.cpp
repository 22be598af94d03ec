#include "AppPaths.h"
#include "Json.h"
#include "TempProgramDir.h"
#include "model/JsonBinding.h"
#include "model/ServiceId.h"
#include "model/settings/SettingAutoCheckout.h"
#include "model/settings/SettingCheckout.h"
#include "model/settings/SettingIdentify.h"
#include "model/settings/SettingLogin.h"
#include "model/settings/SettingPrint.h"
#include "model/settings/SettingProxy.h"
#include "model/settings/SettingScan.h"
#include "model/settings/SettingShortCut.h"
#include "model/settings/SettingSystem.h"
#include "model/settings/SettingTemplate.h"
#include "service/SettingHelper.h"

#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QScopedPointer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Keys = QList<QPair<QString, QVariant>>;

struct SettingClass {
    QString name;
    std::function<BaseSetting*()> make;
    Keys keys; // every key, in declaration order, with its default
};

const QVariant kEmptyMap = QVariantMap();
const QVariant kEmptyList = QVariantList();

// Every settings class with its keys and defaults as the file carries them.
QList<SettingClass> settingClasses() {
    return {
        {"SettingCheckout",
         [] { return new SettingCheckout; },
         {{"isOpenCash", true},
          {"isAutoCheckout", true},
          {"isChooseOperator", false},
          {"isClearAmount", false},
          {"isAutoCloseForm", false},
          {"isUseSocket", true},
          {"isPrintTradeCoupon", false},
          {"isUseCouponCard", true},
          {"checkoutAudioType", 0},
          {"selfConsumeAudioType", 0},
          {"checkoutFormTime", 3},
          {"selfConsumeSupendTime", 5}}},
        {"SettingScan",
         [] { return new SettingScan; },
         {{"openScanMonitor", true},
          {"openAlwaysOnline", false},
          {"wxPay", true},
          {"aliPay", true},
          {"unionPay", true},
          {"memberPay", true},
          {"delayTime", 150}}},
        {"SettingSystem",
         [] { return new SettingSystem; },
         {{"isShowSuspend", true},
          {"isShowTrayIcon", true},
          {"isAutoStart", false},
          {"isSetTopMost", true},
          {"opacity", 100},
          {"supspendX", -1},
          {"supspendY", -1}}},
        {"SettingPrint",
         [] { return new SettingPrint; },
         {{"printer", kEmptyMap},
          {"checkoutPrintCount", 1},
          {"rechargePrintCount", 1},
          {"refundPrintCount", 1},
          {"checkoutTemplateType", 0},
          {"isHandoverPrint", true}}},
        {"SettingTemplate", [] { return new SettingTemplate; }, {{"checkoutTempalte", kEmptyList}}},
        {"SettingAutoCheckout",
         [] { return new SettingAutoCheckout; },
         {{"wxData", kEmptyMap},
          {"aliData", kEmptyMap},
          {"memberData", kEmptyMap},
          {"unionData", kEmptyMap},
          {"cashData", kEmptyMap},
          {"isOpen", false},
          {"allCheckout", false},
          {"shieldKeyboard", true}}},
        {"SettingIdentify",
         [] { return new SettingIdentify; },
         {{"isOpenMonitor", false},
          {"isDisableChangeAmount", false},
          {"isCheckAmount", true},
          {"type", 0},
          {"displayData", kEmptyMap},
          {"captureData", kEmptyMap},
          {"hwndFormData", kEmptyMap}}},
        {"SettingProxy",
         [] { return new SettingProxy; },
         {{"isOpen", false},
          {"address", QString()},
          {"port", QString()},
          {"userName", QString()},
          {"psw", QString()}}},
        {"SettingLogin",
         [] { return new SettingLogin; },
         {{"account", QString()},
          {"psw", QString()},
          {"shopName", QString()},
          {"shopId", QVariant::fromValue(ServiceId(200))},
          {"remindPsw", false},
          {"autoLogin", false},
          {"accountList", kEmptyList},
          {"shopList", kEmptyMap}}},
        {"SettingShortCut", [] { return new SettingShortCut; }, {{"list", kEmptyList}}},
    };
}

SettingClass classNamed(const QString& name) {
    for (const SettingClass& settingClass : settingClasses()) {
        if (settingClass.name == name)
            return settingClass;
    }
    return {};
}

QVariantMap propertiesOf(BaseSetting* setting) {
    setting->syncProperties();
    return qobjectToVariantMap<BaseSetting>(setting, {"objectName"});
}

// The stored form of a value: what a comparison of two objects should look at.
QByteArray stored(const QVariant& value) {
    return Json::toJsonString(value);
}

// A plain reader of the file: sections in order, each with its key=value lines as they stand.
struct PlainIni {
    QStringList sections;
    QHash<QString, QList<QPair<QString, QString>>> entries;
};

PlainIni readPlainIni(const QString& path) {
    PlainIni ini;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    QString section;
    for (const QByteArray& rawLine : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2);
            ini.sections.append(section);
            continue;
        }
        const int equals = line.indexOf('=');
        ini.entries[section].append({line.left(equals), line.mid(equals + 1)});
    }
    return ini;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Gives every plain property of the object a value other than its default (texts with the
// characters the INI escaping has to carry).
void changePlainProperties(BaseSetting* setting) {
    const QMetaObject* meta = setting->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(setting);
        if (property.userType() == qMetaTypeId<ServiceId>()) {
            property.write(setting, QVariant::fromValue(ServiceId(987654)));
            continue;
        }
        switch (property.userType()) {
        case QMetaType::Bool:
            property.write(setting, !value.toBool());
            break;
        case QMetaType::Int:
            property.write(setting, value.toInt() == 0 ? -17 : value.toInt() * 3 + 11);
            break;
        case QMetaType::QString:
            property.write(setting, QStringLiteral("%1 甲=乙;丙,\"丁\"\\").arg(property.name()));
            break;
        default:
            break;
        }
    }
}

// Gives the live children of the nested classes content, the way the settings pages do.
void fillChildren(BaseSetting* setting) {
    if (auto* print = qobject_cast<SettingPrint*>(setting)) {
        print->setPrinter({{"name", QStringLiteral("收银机")}, {"type", 3}, {"comRate", 115200}});
        print->printerObject()->setComRate(19200);
    } else if (auto* templ = qobject_cast<SettingTemplate*>(setting)) {
        const QVariantMap child{{"key", "goods"}, {"text", QStringLiteral("商品")}, {"width", 12}};
        templ->setCheckoutTempalte(
            {QVariantMap{{"key", "title"}, {"font", 1}, {"align", 1}},
             QVariantMap{{"key", "list"}, {"type", 5}, {"listData", QVariantList{child}}}});
        templ->checkoutTempalteObjects().at(0)->setText(QStringLiteral("欢迎光临"));
    } else if (auto* autoCheckout = qobject_cast<SettingAutoCheckout*>(setting)) {
        autoCheckout->ensureData();
        const QPointer<StepData> step = autoCheckout->aliDataObject()->steps().at(4);
        step->hotkey()->setNativeKey(13);
        step->hotkey()->setKeyText("Enter");
        step->setClickCount(2);
        step->setLiveStepType(StepData::StepKey);
        autoCheckout->cashDataObject()->setStep(10);
        autoCheckout->cashDataObject()->setPeriodSecond(1200);
    } else if (auto* identify = qobject_cast<SettingIdentify*>(setting)) {
        identify->ensureDisplayData()->setName("COM3");
        identify->ensureCaptureData()->setMultiple(2.5);
        identify->ensureCaptureData()->setCutTick(800);
        identify->ensureHwndFormData()->setWindowList({"", "EditX24", "StaticX20"});
        identify->ensureHwndFormData()->setSzClassName(QStringLiteral("金额"));
    } else if (auto* login = qobject_cast<SettingLogin*>(setting)) {
        login->rememberAccount("cashier01");
        login->rememberAccount(QStringLiteral("收银员"));
        login->setShopList({{QStringLiteral("一号店"), 200}, {"B", 31}});
    } else if (auto* shortCut = qobject_cast<SettingShortCut*>(setting)) {
        shortCut->setList(
            {QVariantMap{{"tag", 3}, {"nativeKey", 112}, {"nativeMods", 2}, {"keyText", "Ctrl+F1"}},
             QVariantMap{{"tag", 0}}});
    }
}

} // namespace

class TestSettingStore : public QObject {
    Q_OBJECT
private slots:
    void init() { m_dir.reset(new TempProgramDir); }
    void cleanup() { m_dir.reset(); }

    void everyClassHasItsKeysAndDefaults();
    void missingOrEmptyFileLoadsDefaults();
    void roundTripOfEveryClass();
    void plainIniReaderSeesGroupsAndKeys();
    void otherSectionsAndUnknownKeysStay();
    void damagedFiles_data();
    void damagedFiles();
    void saveOverDamagedFileSucceeds();
    void failedWriteIsReported();
    void saveReplacesTheFileAtOnce();

private:
    QString configPath() const { return m_dir->filePath("config.ini"); }
    QScopedPointer<TempProgramDir> m_dir;
};

void TestSettingStore::everyClassHasItsKeysAndDefaults() {
    for (const SettingClass& settingClass : settingClasses()) {
        std::unique_ptr<BaseSetting> setting(settingClass.make());
        QCOMPARE(QString::fromLatin1(setting->metaObject()->className()), settingClass.name);
        QVERIFY(!setting->parent());
        const QMetaObject* meta = setting->metaObject();
        QStringList declared;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            declared << QString::fromLatin1(meta->property(i).name());
        QStringList expectedKeys;
        for (const auto& key : settingClass.keys)
            expectedKeys << key.first;
        QCOMPARE(declared, expectedKeys);
        for (const auto& key : settingClass.keys) {
            const QVariant value = setting->property(key.first.toLatin1());
            QVERIFY2(value == key.second && value.userType() == key.second.userType(),
                     qPrintable(settingClass.name + "." + key.first));
        }
    }
}

void TestSettingStore::missingOrEmptyFileLoadsDefaults() {
    for (const QByteArray& fileText : {QByteArray(), QByteArray("")}) {
        if (fileText.isNull())
            QFile::remove(configPath());
        else
            writeFile(configPath(), fileText);
        for (const SettingClass& settingClass : settingClasses()) {
            std::unique_ptr<BaseSetting> fresh(settingClass.make());
            std::unique_ptr<BaseSetting> loaded(settingClass.make());
            SettingHelper::load(loaded.get());
            QCOMPARE(stored(propertiesOf(loaded.get())), stored(propertiesOf(fresh.get())));
        }
        QCOMPARE(QFile::exists(configPath()), !fileText.isNull()); // loading never creates the file
    }
    // Map keys that are absent leave their children unmade.
    SettingAutoCheckout autoCheckout;
    SettingHelper::load(&autoCheckout);
    QVERIFY(autoCheckout.wxDataObject().isNull());
}

void TestSettingStore::roundTripOfEveryClass() {
    for (const SettingClass& settingClass : settingClasses()) {
        std::unique_ptr<BaseSetting> written(settingClass.make());
        changePlainProperties(written.get());
        fillChildren(written.get());
        QVERIFY(SettingHelper::save(written.get()));

        std::unique_ptr<BaseSetting> read(settingClass.make());
        SettingHelper::load(read.get());
        const QVariantMap expected = propertiesOf(written.get());
        const QVariantMap actual = propertiesOf(read.get());
        QCOMPARE(actual.keys(), expected.keys());
        for (const QString& key : expected.keys())
            QVERIFY2(stored(actual.value(key)) == stored(expected.value(key)),
                     qPrintable(settingClass.name + "." + key + ": " + stored(actual.value(key)) +
                                " != " + stored(expected.value(key))));
        for (const auto& key : settingClass.keys) {
            const QVariant value = expected.value(key.first);
            if (value.userType() != QMetaType::QVariantMap && value.userType() != QMetaType::QVariantList)
                QVERIFY2(value != key.second, qPrintable(settingClass.name + "." + key.first + " unchanged"));
        }
        // A second save of what was read writes the same file.
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray first = file.readAll();
        file.close();
        QVERIFY(SettingHelper::save(read.get()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), first);
    }
}

void TestSettingStore::plainIniReaderSeesGroupsAndKeys() {
    SettingCheckout checkout;
    QVERIFY(SettingHelper::save(&checkout));
    PlainIni ini = readPlainIni(configPath());
    QCOMPARE(ini.sections, QStringList{"SettingCheckout"});
    QCOMPARE(ini.entries.value("SettingCheckout").size(), 12);

    const QList<SettingClass> classes = settingClasses();
    for (const SettingClass& settingClass : classes) {
        std::unique_ptr<BaseSetting> setting(settingClass.make());
        QVERIFY(SettingHelper::save(setting.get()));
    }
    ini = readPlainIni(configPath());
    QStringList expectedSections;
    for (const SettingClass& settingClass : classes)
        expectedSections << settingClass.name;
    QStringList sections = ini.sections;
    sections.sort();
    expectedSections.sort();
    QCOMPARE(sections, expectedSections);
    for (const SettingClass& settingClass : classes) {
        QStringList keys;
        for (const auto& entry : ini.entries.value(settingClass.name))
            keys << entry.first;
        QStringList expectedKeys;
        for (const auto& key : settingClass.keys)
            expectedKeys << key.first;
        keys.sort();
        expectedKeys.sort();
        QCOMPARE(keys, expectedKeys); // every key, and nothing else (no objectName)
    }
    const auto value = [&](const QString& section, const QString& key) {
        for (const auto& entry : ini.entries.value(section)) {
            if (entry.first == key)
                return entry.second;
        }
        return QString("<missing>");
    };
    QCOMPARE(value("SettingCheckout", "isOpenCash"), QString("true"));
    QCOMPARE(value("SettingCheckout", "isChooseOperator"), QString("false"));
    QCOMPARE(value("SettingCheckout", "checkoutFormTime"), QString("3"));
    QCOMPARE(value("SettingCheckout", "selfConsumeSupendTime"), QString("5"));
    QCOMPARE(value("SettingSystem", "supspendX"), QString("-1"));
    QCOMPARE(value("SettingLogin", "shopId"), QString("200"));
    QCOMPARE(value("SettingLogin", "accountList"), QString("[]"));
    QCOMPARE(value("SettingLogin", "shopList"), QString("{}"));
    QCOMPARE(value("SettingTemplate", "checkoutTempalte"), QString("[]"));

    SettingPrint print;
    print.setPrinter({});
    QVERIFY(SettingHelper::save(&print));
    ini = readPlainIni(configPath());
    QCOMPARE(value("SettingPrint", "printer"), QString(R"("{\"comRate\":9600,\"name\":\"\",\"type\":0}")"));

    SettingLogin login;
    login.setShopName(QStringLiteral("一号店"));
    login.rememberAccount(QStringLiteral("收银"));
    QVERIFY(SettingHelper::save(&login));
    ini = readPlainIni(configPath());
    QCOMPARE(value("SettingLogin", "shopName"), QStringLiteral("一号店"));
    QCOMPARE(value("SettingLogin", "accountList"), QString(R"([\"\\u6536\\u94f6\"])"));
}

void TestSettingStore::otherSectionsAndUnknownKeysStay() {
    writeFile(configPath(), "[SettingCheckout]\nfromNewerVersion=kept\ncheckoutFormTime=9\n\n"
                            "[Elsewhere]\nsomething=\"a,b\"\n");
    SettingCheckout checkout;
    SettingHelper::load(&checkout);
    QCOMPARE(checkout.checkoutFormTime(), 9);
    checkout.setCheckoutFormTime(4);
    QVERIFY(SettingHelper::save(&checkout));
    SettingScan scan;
    QVERIFY(SettingHelper::save(&scan));

    const PlainIni ini = readPlainIni(configPath());
    QVERIFY(ini.entries.value("SettingCheckout").contains({"fromNewerVersion", "kept"}));
    QVERIFY(ini.entries.value("SettingCheckout").contains({"checkoutFormTime", "4"}));
    QCOMPARE(ini.entries.value("Elsewhere"), (QList<QPair<QString, QString>>{{"something", "\"a,b\""}}));
    QCOMPARE(ini.entries.value("SettingScan").size(), 7);
}

void TestSettingStore::damagedFiles_data() {
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QVariantMap>("expected"); // over the defaults

    QByteArray garbage;
    for (int i = 0; i < 512; ++i)
        garbage.append(char((i * 73 + 11) % 256));
    QTest::newRow("binary garbage") << garbage << "SettingCheckout" << QVariantMap();
    QTest::newRow("NUL bytes in a section")
        << (QByteArray("[SettingCheckout]\nx=") + QByteArray(3, '\0') + QByteArray("\nisOpenCash=false\n"))
        << "SettingCheckout" << QVariantMap{{"isOpenCash", false}};
    QTest::newRow("cut in the middle of a line")
        << QByteArray("[SettingCheckout]\nisOpenCash=false\ncheckoutFor") << "SettingCheckout"
        << QVariantMap{{"isOpenCash", false}};
    QTest::newRow("cut in the section header")
        << QByteArray("[SettingChe") << "SettingCheckout" << QVariantMap();
    QTest::newRow("line without equals sign")
        << QByteArray("[SettingCheckout]\ngarbage line\nisUseSocket=false\n") << "SettingCheckout"
        << QVariantMap{{"isUseSocket", false}};
    QTest::newRow("number that is text")
        << QByteArray("[SettingCheckout]\ncheckoutFormTime=abc\n") << "SettingCheckout" << QVariantMap();
    QTest::newRow("number empty") << QByteArray("[SettingScan]\ndelayTime=\n") << "SettingScan"
                                  << QVariantMap();
    QTest::newRow("number too large")
        << QByteArray("[SettingScan]\ndelayTime=99999999999\n") << "SettingScan" << QVariantMap();
    QTest::newRow("number with unquoted comma")
        << QByteArray("[SettingScan]\ndelayTime=1,2\n") << "SettingScan" << QVariantMap();
    QTest::newRow("number as a stored variant")
        << QByteArray("[SettingScan]\ndelayTime=@Variant(\\0\\0\\0\\x7f\\xff\\xff)\n") << "SettingScan"
        << QVariantMap();
    QTest::newRow("stored variant claiming a huge text")
        << QByteArray(
               "[SettingLogin]\naccount=@Variant(\\0\\0\\0\\n\\0\\x7f\\xff\\xff\\xf0abc)\nautoLogin=true\n")
        << "SettingLogin" << QVariantMap{{"autoLogin", true}};
    QTest::newRow("numbers that read") << QByteArray("[SettingScan]\ndelayTime= 300 \n[SettingSystem]\n")
                                       << "SettingScan" << QVariantMap{{"delayTime", 300}};
    QTest::newRow("id that is text") << QByteArray("[SettingLogin]\nshopId=x200\n") << "SettingLogin"
                                     << QVariantMap();
    QTest::newRow("bool yes, FALSE, 0")
        << QByteArray("[SettingScan]\nopenAlwaysOnline=yes\nwxPay=FALSE\naliPay=0\n") << "SettingScan"
        << QVariantMap{{"openAlwaysOnline", true}, {"wxPay", false}, {"aliPay", false}};
    QTest::newRow("invalid UTF-8 text")
        << QByteArray("[SettingLogin]\naccount=\xff\xfe\xc3\n") << "SettingLogin"
        << QVariantMap{{"account", QString::fromUtf8("\xff\xfe\xc3")}};
    QTest::newRow("cut JSON map") << QByteArray("[SettingAutoCheckout]\nwxData=\"{\\\"step\\\":3,\\\"stepL\n")
                                  << "SettingAutoCheckout" << QVariantMap();
    QTest::newRow("cut JSON list") << QByteArray("[SettingLogin]\naccountList=[\"a\",\n") << "SettingLogin"
                                   << QVariantMap();
    QTest::newRow("array where a map belongs")
        << QByteArray("[SettingPrint]\nprinter=[1,2]\n") << "SettingPrint"
        << QVariantMap{{"printer", QVariantMap{{"comRate", 9600}, {"name", QString()}, {"type", 0}}}};
    QTest::newRow("steps that are not objects")
        << QByteArray(
               "[SettingAutoCheckout]\naliData=\"{\\\"step\\\":2,\\\"stepList\\\":[7,null,\\\"x\\\"]}\"\n")
        << "SettingAutoCheckout"
        << QVariantMap{
               {"aliData", QVariantMap{{"delayMillisecond", 300},
                                       {"inputAmount", 0},
                                       {"periodSecond", 300},
                                       {"step", 2},
                                       {"stepList", QVariantList{QVariantMap{{"clickCount", 0},
                                                                             {"hotkeyData", QVariantMap()},
                                                                             {"stepType", 0},
                                                                             {"x", -1},
                                                                             {"y", -1}},
                                                                 QVariantMap{{"clickCount", 0},
                                                                             {"hotkeyData", QVariantMap()},
                                                                             {"stepType", 0},
                                                                             {"x", -1},
                                                                             {"y", -1}},
                                                                 QVariantMap{{"clickCount", 0},
                                                                             {"hotkeyData", QVariantMap()},
                                                                             {"stepType", 0},
                                                                             {"x", -1},
                                                                             {"y", -1}}}}}}};
}

void TestSettingStore::damagedFiles() {
    QFETCH(QByteArray, fileText);
    QFETCH(QString, className);
    QFETCH(QVariantMap, expected);
    writeFile(configPath(), fileText);

    const SettingClass settingClass = classNamed(className);
    std::unique_ptr<BaseSetting> fresh(settingClass.make());
    std::unique_ptr<BaseSetting> loaded(settingClass.make());
    SettingHelper::load(loaded.get());
    QVariantMap wanted = propertiesOf(fresh.get());
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        wanted.insert(it.key(), it.value());
    const QVariantMap actual = propertiesOf(loaded.get());
    for (const QString& key : wanted.keys())
        QVERIFY2(stored(actual.value(key)) == stored(wanted.value(key)),
                 qPrintable(key + ": " + stored(actual.value(key)) + " != " + stored(wanted.value(key))));

    // What was read saves into a clean file that reads back the same plain values (a map saved as
    // {} comes back as a child with its defaults, so maps and lists are not compared here).
    QVERIFY(SettingHelper::save(loaded.get()));
    std::unique_ptr<BaseSetting> again(settingClass.make());
    SettingHelper::load(again.get());
    const QVariantMap reread = propertiesOf(again.get());
    for (const QString& key : actual.keys()) {
        const int type = actual.value(key).userType();
        if (type != QMetaType::QVariantMap && type != QMetaType::QVariantList)
            QCOMPARE(reread.value(key), actual.value(key));
    }
}

void TestSettingStore::saveOverDamagedFileSucceeds() {
    writeFile(configPath(), "[SettingScan]\nnot a key line\ndelayTime=200\n[Other]\nk=v\n[Broken\n");
    SettingCheckout checkout;
    checkout.setCheckoutFormTime(8);
    QVERIFY(SettingHelper::save(&checkout));

    SettingCheckout read;
    SettingHelper::load(&read);
    QCOMPARE(read.checkoutFormTime(), 8);
    SettingScan scan;
    SettingHelper::load(&scan);
    QCOMPARE(scan.delayTime(), 200);
    QVERIFY(readPlainIni(configPath()).entries.value("Other").contains({"k", "v"}));
}

void TestSettingStore::failedWriteIsReported() {
    // "config.ini" is a folder: nothing can be written over it.
    QVERIFY(QDir(m_dir->path()).mkdir("config.ini"));
    SettingCheckout checkout;
    SettingHelper::load(&checkout);
    QCOMPARE(checkout.checkoutFormTime(), 3);
    QVERIFY(!SettingHelper::save(&checkout));

    // The program folder lies below a plain file: the folder can never be made.
    writeFile(m_dir->filePath("plain"), "x");
    AppPaths::setBaseDir(m_dir->filePath("plain/sub"));
    const bool saved = SettingHelper::save(&checkout);
    SettingHelper::load(&checkout);
    AppPaths::setBaseDir(m_dir->path());
    QVERIFY(!saved);
    QCOMPARE(checkout.checkoutFormTime(), 3);
}

void TestSettingStore::saveReplacesTheFileAtOnce() {
#ifdef Q_OS_WIN
    QSKIP("Windows lets no file be replaced while a reader holds it open (the reader's open shares no "
          "deletion), so the save fails instead; the reader that keeps the old file is a POSIX case");
#endif
    SettingCheckout first;
    QVERIFY(SettingHelper::save(&first));
    QFile before(configPath());
    QVERIFY(before.open(QIODevice::ReadOnly));

    SettingCheckout second;
    second.setCheckoutFormTime(42);
    QVERIFY(SettingHelper::save(&second));

    // The old file was not rewritten in place: a reader that had it open still reads it whole,
    // while the path names the new file.
    const QByteArray oldText = before.readAll();
    QVERIFY2(oldText.contains("checkoutFormTime=3\n"), oldText.constData());
    QVERIFY(readPlainIni(configPath()).entries.value("SettingCheckout").contains({"checkoutFormTime", "42"}));
    // Nothing is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"config.ini"});
}

QTEST_GUILESS_MAIN(TestSettingStore)
#include "tst_settingstore.moc"
