#include "StringUtil.h"
#include "TempProgramDir.h"
#include "model/JsonBinding.h"
#include "model/settings/SettingAutoCheckout.h"
#include "model/settings/SettingIdentify.h"
#include "model/settings/SettingLogin.h"
#include "model/settings/SettingPrint.h"
#include "model/settings/SettingProxy.h"
#include "model/settings/SettingShortCut.h"
#include "model/settings/SettingTemplate.h"
#include "service/SettingHelper.h"

#include <QFile>
#include <QScopedPointer>
#include <QtTest>

#include <memory>

class TestSettingRecords : public QObject {
    Q_OBJECT
private slots:
    void init() { m_dir.reset(new TempProgramDir); }
    void cleanup() { m_dir.reset(); }

    void nestedRecordDefaults();
    void ensureDataMakesFiveScriptsOfTenSteps();
    void savedStepsCarryTheLiveStepType();
    void resetAndCopyFrom();
    void scriptKeysPresentOrAbsent();
    void replacedChildrenStayOwnedUntilTheOwnerGoes();
    void windowPatternRoundTrip();
    void printerAndTemplateConversions();
    void shortCutList();
    void identifySavesOnlyTheChildrenThatExist();
    void passwordsAreStoredAsAesText_data();
    void passwordsAreStoredAsAesText();
    void passwordsSavedInClearStillRead();
    void rememberedAccounts();

private:
    // The file's text with LF line ends (the settings file has CR LF on Windows).
    QByteArray fileText() const {
        QFile file(m_dir->filePath("config.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().replace("\r\n", "\n") : QByteArray();
    }
    QScopedPointer<TempProgramDir> m_dir;
};

void TestSettingRecords::nestedRecordDefaults() {
    const QStringList ignore{"objectName"};
    const auto mapOf = [&](QObject* object) { return JsonBindingCore::objectToVariantMap(object, ignore); };
    HotkeyData hotkey;
    QCOMPARE(mapOf(&hotkey),
             (QVariantMap{{"keyText", QString()}, {"nativeKey", 0}, {"nativeMods", 0}, {"tag", 0}}));
    StepData step;
    QCOMPARE(mapOf(&step),
             (QVariantMap{
                 {"hotkeyData", QVariantMap()}, {"clickCount", 0}, {"x", -1}, {"y", -1}, {"stepType", 0}}));
    QVERIFY(step.hotkey().isNull());
    AutoCheckoutData script;
    QCOMPARE(mapOf(&script), (QVariantMap{{"step", -1},
                                          {"periodSecond", 300},
                                          {"inputAmount", 0},
                                          {"delayMillisecond", 300},
                                          {"stepList", QVariantList()}}));
    CaptureData capture;
    const QVariantMap captureMap = mapOf(&capture);
    QCOMPARE(captureMap.size(), 18);
    QCOMPARE(captureMap.value("average"), QVariant(-1));
    QCOMPARE(captureMap.value("cutTick"), QVariant(500));
    QCOMPARE(captureMap.value("multiple"), QVariant(1.0));
    QCOMPARE(captureMap.value("isFixedPoint"), QVariant(false));
    DisplayData display;
    QCOMPARE(mapOf(&display), (QVariantMap{{"name", QString()},
                                           {"disturbData", QString()},
                                           {"processName", QString()},
                                           {"transpondName", QString()},
                                           {"type", 0},
                                           {"amountType", 0}}));
    HwndFormData hwnd;
    const QVariantMap hwndMap = mapOf(&hwnd);
    QCOMPARE(hwndMap.size(), 10);
    QCOMPARE(hwndMap.value("index"), QVariant(-1));
    QCOMPARE(hwndMap.value("windows"), QVariant(QVariantList()));
    QPrinterDevice printer;
    QCOMPARE(mapOf(&printer), (QVariantMap{{"name", QString()}, {"type", 0}, {"comRate", 9600}}));
    QPrintData line;
    const QVariantMap lineMap = mapOf(&line);
    QCOMPARE(lineMap.size(), 13);
    QCOMPARE(lineMap.value("isPrint"), QVariant(true));
    QCOMPARE(lineMap.value("isLn"), QVariant(true));
    QCOMPARE(lineMap.value("isBold"), QVariant(false));
    QVERIFY(line.isShowInEditor && line.isEditable && line.demoValue.isEmpty());
}

void TestSettingRecords::ensureDataMakesFiveScriptsOfTenSteps() {
    SettingAutoCheckout setting;
    SettingHelper::load(&setting);
    for (int tender = 0; tender < SettingAutoCheckout::TenderCount; ++tender)
        QVERIFY(setting.script(tender).isNull());
    setting.ensureData();
    setting.ensureData();
    for (int tender = 0; tender < SettingAutoCheckout::TenderCount; ++tender) {
        const QPointer<AutoCheckoutData> script = setting.script(tender);
        QVERIFY(script);
        QCOMPARE(script->parent(), &setting);
        QCOMPARE(script->steps().size(), 10);
        for (const QPointer<StepData>& step : script->steps()) {
            QVERIFY(step && step->hotkey());
            QCOMPARE(step->hotkey()->nativeKey(), 0);
        }
    }
    QVERIFY(setting.script(5).isNull());
    QVERIFY(setting.script(-1).isNull());
}

void TestSettingRecords::savedStepsCarryTheLiveStepType() {
    SettingAutoCheckout setting;
    setting.ensureData();
    const QPointer<StepData> step = setting.wxDataObject()->steps().at(2);
    step->setLiveStepType(StepData::StepClick); // what the page changes
    step->setX(640);
    step->setY(480);
    QVERIFY(SettingHelper::save(&setting));

    const QVariantList stepList = setting.wxData().value("stepList").toList();
    QCOMPARE(stepList.size(), 10);
    for (const QVariant& element : stepList) {
        const QVariantMap map = element.toMap();
        QCOMPARE(map.keys(), (QStringList{"clickCount", "hotkeyData", "stepType", "x", "y"}));
        QCOMPARE(map.value("hotkeyData").toMap().keys(),
                 (QStringList{"keyText", "nativeKey", "nativeMods", "tag"}));
    }
    QCOMPARE(stepList.at(2).toMap().value("stepType").toInt(), 2);

    SettingAutoCheckout read;
    SettingHelper::load(&read);
    const QPointer<StepData> readStep = read.wxDataObject()->steps().at(2);
    QCOMPARE(readStep->liveStepType(), 2);
    QCOMPARE(readStep->x(), 640);
    QVERIFY(readStep->hotkey());
    const AutoCheckoutScript copy = read.scriptSnapshot(SettingAutoCheckout::TenderWx);
    QVERIFY(copy.valid);
    QCOMPARE(copy.steps.size(), 10);
    QCOMPARE(copy.steps.at(2).stepType, 2);
    QCOMPARE(copy.steps.at(2).y, 480);
    QVERIFY(!read.scriptSnapshot(7).valid);
}

void TestSettingRecords::resetAndCopyFrom() {
    std::unique_ptr<AutoCheckoutData> source(new AutoCheckoutData);
    source->initStepList();
    source->setStep(3);
    source->setInputAmount(1);
    source->setPeriodSecond(50);
    source->setDelayMillisecond(0);
    for (int i = 0; i < 10; ++i) {
        const QPointer<StepData> step = source->steps().at(i);
        step->hotkey()->setNativeKey(65 + i);
        step->hotkey()->setNativeMods(2);
        step->hotkey()->setKeyText(QString("Ctrl+%1").arg(QChar('A' + i)));
        step->setClickCount(i);
        step->setX(i * 10);
        step->setY(i * 20);
        step->setLiveStepType(1 + i % 2);
    }
    AutoCheckoutData target;
    target.initStepList();
    target.copyFrom(source.get());
    source->syncProperties();
    target.syncProperties();
    QCOMPARE(target.stepList(), source->stepList());
    QCOMPARE(target.step(), 3);
    QCOMPARE(target.periodSecond(), 50);
    QVERIFY(target.steps().at(0)->hotkey() != source->steps().at(0)->hotkey());

    target.reset();
    QCOMPARE(target.steps().size(), 10);
    AutoCheckoutData fresh;
    fresh.initStepList();
    fresh.syncProperties();
    target.syncProperties();
    QCOMPARE(target.stepList(), fresh.stepList());
    QCOMPARE(target.step(), -1);
    QCOMPARE(target.delayMillisecond(), 300);
    // The copy does not depend on the source.
    source.reset();
    QCOMPARE(target.steps().size(), 10);
}

void TestSettingRecords::scriptKeysPresentOrAbsent() {
    QFile file(m_dir->filePath("config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[SettingAutoCheckout]\naliData={}\nisOpen=true\n");
    file.close();
    SettingAutoCheckout setting;
    SettingHelper::load(&setting);
    QVERIFY(setting.isOpen());
    QVERIFY(setting.wxDataObject().isNull());
    QVERIFY(setting.aliDataObject());
    QCOMPARE(setting.aliDataObject()->periodSecond(), 300);
    QCOMPARE(setting.aliDataObject()->steps().size(), 0);
    setting.ensureData();
    QCOMPARE(setting.aliDataObject()->steps().size(), 10);
}

void TestSettingRecords::replacedChildrenStayOwnedUntilTheOwnerGoes() {
    std::unique_ptr<SettingAutoCheckout> setting(new SettingAutoCheckout);
    setting->ensureData();
    const QPointer<AutoCheckoutData> firstScript = setting->wxDataObject();
    const QPointer<StepData> firstStep = firstScript->steps().at(0);
    const QPointer<HotkeyData> firstKey = firstStep->hotkey();
    QVERIFY(SettingHelper::save(setting.get()));
    SettingHelper::load(setting.get()); // rebuilds every script
    QVERIFY(setting->wxDataObject() != firstScript);
    QVERIFY(firstScript && firstStep && firstKey); // the earlier ones are still alive
    QCOMPARE(setting->wxDataObject()->steps().size(), 10);
    setting.reset();
    QVERIFY(firstScript.isNull() && firstStep.isNull() && firstKey.isNull());

    std::unique_ptr<SettingPrint> print(new SettingPrint);
    print->setPrinter({{"type", 1}});
    const QPointer<QPrinterDevice> firstPrinter = print->printerObject();
    print->setPrinter({{"type", 2}, {"name", "Q"}});
    QVERIFY(firstPrinter && print->printerObject() != firstPrinter);
    print->syncProperties();
    QCOMPARE(print->printer().value("type").toInt(), 2);
    QCOMPARE(print->printer().value("name").toString(), QString("Q"));
    print.reset();
    QVERIFY(firstPrinter.isNull());
}

void TestSettingRecords::windowPatternRoundTrip() {
    QFile file(m_dir->filePath("config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "[SettingIdentify]\nhwndFormData=\"{\\\"index\\\":4,\\\"windows\\\":[\\\"\\\",\\\"EditX24\\\",7,"
        "\\\"StaticX20\\\"]}\"\n");
    file.close();
    SettingIdentify setting;
    SettingHelper::load(&setting);
    QVERIFY(setting.hwndFormDataObject());
    QCOMPARE(setting.hwndFormDataObject()->windowList(), (QStringList{"", "EditX24", "StaticX20"}));
    QCOMPARE(setting.hwndFormDataObject()->index(), 4);
    setting.hwndFormDataObject()->setSzClassName("Edit");
    setting.hwndFormDataObject()->setHeight(24);
    const HwndData hwnd = setting.hwndFormDataObject()->toHwndData();
    QCOMPARE(hwnd.windows, (QList<QString>{"", "EditX24", "StaticX20"}));
    QCOMPARE(hwnd.index, 4);
    QCOMPARE(hwnd.signature(), QString("EditX24"));
    QVERIFY(SettingHelper::save(&setting));
    QCOMPARE(setting.hwndFormData().value("windows").toList(), (QVariantList{"", "EditX24", "StaticX20"}));
    SettingIdentify again;
    SettingHelper::load(&again);
    QCOMPARE(again.hwndFormDataObject()->windowList(), (QStringList{"", "EditX24", "StaticX20"}));
}

void TestSettingRecords::printerAndTemplateConversions() {
    QPrinterDevice printer;
    printer.setName(QStringLiteral("收银机"));
    printer.setType(2);
    printer.setComRate(19200);
    const PrinterDevice device = printer.toPrinterDevice();
    QCOMPARE(QByteArray::fromStdString(device.name), QByteArray("\xca\xd5\xd2\xf8\xbb\xfa"));
    QCOMPARE(device.type, 2);
    QCOMPARE(device.comRate, 19200);

    QPrintData list;
    list.setType(5);
    list.setKey("goods");
    list.setListData({QVariantMap{{"key", "name"}, {"text", QStringLiteral("品名")}, {"width", 16}},
                      QVariantMap{{"key", "price"}, {"align", 2}, {"width", 8}}});
    const PrintData line = list.toPrintData();
    QCOMPARE(line.type, 5);
    QCOMPARE(QByteArray::fromStdString(line.key), QByteArray("goods"));
    QCOMPARE(line.listData.size(), 2);
    QCOMPARE(QByteArray::fromStdString(line.listData.at(0).key), QByteArray("name"));
    QCOMPARE(line.listData.at(0).text, StringUtil::toGBK(QStringLiteral("品名")));
    QCOMPARE(line.listData.at(0).width, 16);
    QCOMPARE(line.listData.at(1).align, 2);
    for (const QPointer<QPrintData>& child : list.listDataObjects())
        QCOMPARE(child->parent(), &list);

    // The built-in template constructors.
    QPrintData text(1, "title", QStringLiteral("标题"), QStringLiteral("示例"), 1, 1);
    QCOMPARE(text.demoValue, QStringLiteral("示例"));
    QCOMPARE(text.font(), 1);
    QVERIFY(!text.parent());
    QPrintData column(2, "amount", QStringLiteral("金额"), 0, 2, false, 10);
    QVERIFY(!column.isLn());
    QCOMPARE(column.width(), 10);
    QPrintData feed(3, "feed", 4, 2);
    QCOMPARE(feed.type(), 4);
    QCOMPARE(feed.feedPaperCount(), 2);
}

void TestSettingRecords::shortCutList() {
    SettingShortCut setting;
    setting.setList({});
    QVERIFY(setting.listObjects().isEmpty());
    setting.setList(
        {QVariantMap{{"tag", 2}, {"nativeKey", 113}, {"nativeMods", 6}, {"keyText", "Ctrl+Shift+F2"}},
         QVariantMap{{"unknown", 1}}});
    QCOMPARE(setting.listObjects().size(), 2);
    const QPointer<HotkeyData> first = setting.listObjects().at(0);
    QCOMPARE(first->nativeKey(), 113);
    QCOMPARE(first->nativeMods(), 6);
    QCOMPARE(first->keyText(), QString("Ctrl+Shift+F2"));
    QCOMPARE(first->parent(), &setting);
    const QPointer<HotkeyData> second = setting.listObjects().at(1);
    QCOMPARE(second->nativeKey(), 0);
    QCOMPARE(second->tag(), 0);
    QVERIFY(second->keyText().isEmpty() && second->name.isEmpty());
    first->setNativeKey(114);
    QVERIFY(SettingHelper::save(&setting));
    SettingShortCut read;
    SettingHelper::load(&read);
    QCOMPARE(read.listObjects().size(), 2);
    QCOMPARE(read.listObjects().at(0)->nativeKey(), 114);
    QCOMPARE(read.listObjects().at(1)->tag(), 0); // kept in the file
}

void TestSettingRecords::identifySavesOnlyTheChildrenThatExist() {
    SettingIdentify setting;
    setting.ensureCaptureData()->setWidth(120);
    QVERIFY(SettingHelper::save(&setting));
    QCOMPARE(setting.captureData().value("width").toInt(), 120);
    QCOMPARE(setting.displayData(), QVariantMap());
    QCOMPARE(setting.hwndFormData(), QVariantMap());
    QVERIFY(fileText().contains("displayData={}\n"));
    QVERIFY(fileText().contains("hwndFormData={}\n"));

    SettingIdentify read;
    SettingHelper::load(&read);
    QCOMPARE(read.captureDataObject()->width(), 120);
    QCOMPARE(read.captureDataObject()->cutTick(), 500);
    QVERIFY(read.displayDataObject()); // {} still builds a child with its defaults
    QCOMPARE(read.displayDataObject()->type(), 0);
}

void TestSettingRecords::passwordsAreStoredAsAesText_data() {
    QTest::addColumn<QString>("password");
    QTest::newRow("short") << "abc123";
    QTest::newRow("one block exactly") << "0123456789abcdef";
    QTest::newRow("with INI characters") << "p=w;d,\"x\"\\";
    QTest::newRow("empty") << "";
}

void TestSettingRecords::passwordsAreStoredAsAesText() {
    QFETCH(QString, password);
    {
        SettingLogin login;
        login.setAccount("cashier");
        login.setPassword(password);
        QVERIFY(SettingHelper::save(&login));
        SettingProxy proxy;
        proxy.setUserName("proxyuser");
        proxy.setPassword(password);
        QVERIFY(SettingHelper::save(&proxy));
        if (!password.isEmpty()) {
            QVERIFY(login.psw() != password);
            QVERIFY(!fileText().contains(password.toLatin1()));
        }
    }
    SettingLogin login;
    SettingHelper::load(&login);
    QCOMPARE(login.password(), password);
    SettingProxy proxy;
    SettingHelper::load(&proxy);
    QCOMPARE(proxy.password(), password);
}

void TestSettingRecords::passwordsSavedInClearStillRead() {
    QFile file(m_dir->filePath("config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[SettingProxy]\npsw=secret99\n");
    file.close();
    SettingProxy proxy;
    SettingHelper::load(&proxy);
    QCOMPARE(proxy.password(), QString("secret99"));
    // Saving again stores it encrypted.
    proxy.setPassword(proxy.password());
    QVERIFY(SettingHelper::save(&proxy));
    QVERIFY(!fileText().contains("secret99"));
}

void TestSettingRecords::rememberedAccounts() {
    SettingLogin login;
    for (int i = 0; i < 13; ++i)
        login.rememberAccount(QString("user%1").arg(i));
    login.rememberAccount("user5");
    QCOMPARE(login.accounts().size(), 11);
    QCOMPARE(login.accounts().first(), QString("user5"));
    QCOMPARE(login.accounts().at(1), QString("user12"));
    QCOMPARE(login.accounts().count("user5"), 1);
    QVERIFY(SettingHelper::save(&login));
    SettingLogin read;
    SettingHelper::load(&read);
    QCOMPARE(read.accounts(), login.accounts());
}

QTEST_GUILESS_MAIN(TestSettingRecords)
#include "tst_settingrecords.moc"
