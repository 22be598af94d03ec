// The print settings page: the printer kinds and their rows, the saved printer found again in
// today's lists (printer queues of the fake spooler, serial ports through the device library's
// port seam, the parallel ports), the address rule, the copies, the test print on a loopback
// network printer, and the shared copy replaced by a save.
#include "ReceiptPrinterListener.h"
#include "SettingPagesFixture.h"

#include "settings/SettingPrintForm.h"

#include "platform/fake/FakeSpooler.h"
#include "ports/DeviceUtil.h"
#include "printer/PrinterTransportSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Fixture = SettingPagesFixture;

void storePrinter(int type, const QString& name, int comRate = 9600) {
    SettingPrint setting;
    setting.setPrinter({{QStringLiteral("type"), type},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("comRate"), comRate}});
    Fixture::store(setting);
}

QPrinterDevice* savedPrinter() {
    static std::unique_ptr<SettingPrint> setting;
    setting = Fixture::saved<SettingPrint>();
    return setting->printerObject();
}

QComboBox* combo(QWidget* page, const char* name) {
    return Fixture::child<QComboBox>(page, name);
}

QLineEdit* edit(QWidget* page, const char* name) {
    return Fixture::child<QLineEdit>(page, name);
}

bool rowShown(QWidget* page, const char* name) {
    return !Fixture::child<QWidget>(page, name)->isHidden();
}

} // namespace

class TestSettingPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void firstShow();
    void kindRows_data();
    void kindRows();
    void savedPrinterFoundAgain_data();
    void savedPrinterFoundAgain();
    void networkAddressShownOnlyForNetworkPrinter();
    void address_data();
    void address();
    void nothingToChoose();
    void copies_data();
    void copies();
    void storedCopiesShownAsStored();
    void saveReplacesSharedCopy();
    void testPrintUsesUnsavedPrinter();

private:
    SettingPagesFixture m_program;
    std::unique_ptr<ReceiptPrinterListener> m_printer;
};

void TestSettingPrint::initTestCase() {
    QVERIFY(m_program.setUp());
    m_printer = std::make_unique<ReceiptPrinterListener>();
    QVERIFY(m_printer->port() != 0);
    PrinterTransportSettings::setNetworkPortForTesting(m_printer->port());
}

void TestSettingPrint::init() {
    m_program.removeConfig();
    Fixture::logIn();
    m_program.fakes.spooler->printers = {"Kitchen", "Front desk"};
    DeviceUtil::setExtraSerialPorts({QStringLiteral("COM7"), QStringLiteral("COM9")});
    m_printer->settledJobs();
    m_printer->clear();
    SettingPagesFixture::forgetToasts();
}

void TestSettingPrint::cleanupTestCase() {
    PrinterTransportSettings::setNetworkPortForTesting(0);
    DeviceUtil::setExtraSerialPorts({});
}

void TestSettingPrint::firstShow() {
    auto* page = Fixture::reopen<SettingPrintForm>();
    QCOMPARE(combo(page, "cbPrinterType")->currentText(), QStringLiteral("请选择打印机类型"));
    QVERIFY(rowShown(page, "layoutCommon"));
    QVERIFY(!rowShown(page, "layoutIP"));
    QVERIFY(!rowShown(page, "layoutCom"));
    QCOMPARE(combo(page, "cbCommonPrinter")->count(), 0);
    for (const char* name : {"etCheckoutPrintCount", "etRechargePrintCount", "etRefundPrintCount"})
        QCOMPARE(edit(page, name)->text(), QStringLiteral("1"));
    QCOMPARE(combo(page, "cbCheckoutTemplateType")->currentText(), QStringLiteral("58MM"));
    QVERIFY(Fixture::child<QCheckBox>(page, "cbHandoverPrint")->isChecked());
    QCOMPARE(combo(page, "cbComRate")->count(), 8);

    // Saving with no kind chosen is allowed and stores kind 0.
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{QStringLiteral("保存成功")});
    QCOMPARE(savedPrinter()->type(), 0);
}

void TestSettingPrint::kindRows_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("rows"); // the rows shown: C common, I address, S serial
    QTest::addColumn<QStringList>("choices");
    QTest::newRow("none") << 0 << "C" << QStringList();
    QTest::newRow("network") << 1 << "I" << QStringList();
    QTest::newRow("printer queue") << 2 << "C" << QStringList{"Kitchen", "Front desk"};
    QTest::newRow("serial") << 3 << "S" << DeviceUtil::getSerialList();
    QTest::newRow("parallel") << 4 << "C" << QStringList{"LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6"};
}

void TestSettingPrint::kindRows() {
    QFETCH(int, kind);
    QFETCH(QString, rows);
    QFETCH(QStringList, choices);
    auto* page = Fixture::reopen<SettingPrintForm>();
    combo(page, "cbPrinterType")->setCurrentIndex(kind);
    QCOMPARE(rowShown(page, "layoutCommon"), rows == QLatin1String("C"));
    QCOMPARE(rowShown(page, "layoutIP"), rows == QLatin1String("I"));
    QCOMPARE(rowShown(page, "layoutCom"), rows == QLatin1String("S"));
    QComboBox* list = combo(page, kind == 3 ? "cbCom" : "cbCommonPrinter");
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    if (kind != 1)
        QCOMPARE(shown, choices);
}

void TestSettingPrint::savedPrinterFoundAgain_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("comRate");
    QTest::addColumn<int>("shownKind");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("rate"); // cbComRate after the show; it starts at "2400"
    const QString firstPort = DeviceUtil::getSerialList().value(0);
    QTest::newRow("printer queue present") << 2 << "Front desk" << 9600 << 2 << "Front desk"
                                           << "2400";
    QTest::newRow("printer queue gone: the first") << 2 << "Gone" << 9600 << 2 << "Kitchen"
                                                   << "2400";
    QTest::newRow("serial port at 9600") << 3 << "COM9" << 9600 << 3 << "COM9"
                                         << "9600";
    QTest::newRow("serial port gone: the first") << 3 << "COM5" << 19200 << 3 << firstPort << "19200";
    QTest::newRow("a rate not offered leaves the choice") << 3 << "COM7" << 12345 << 3 << "COM7"
                                                          << "2400";
    QTest::newRow("LPT3") << 4 << "LPT3" << 9600 << 4 << "LPT3"
                          << "2400";
    QTest::newRow("unknown kind shows as none") << 7 << "x" << 9600 << 0 << ""
                                                << "2400";
}

// Shown as saved, or the first entry when the saved one is no longer there; a save then stores
// what is shown.
void TestSettingPrint::savedPrinterFoundAgain() {
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(int, comRate);
    QFETCH(int, shownKind);
    QFETCH(QString, selected);
    auto* page = Fixture::reopen<SettingPrintForm>();
    combo(page, "cbComRate")->setCurrentIndex(0);
    storePrinter(type, name, comRate);
    page = Fixture::reopen<SettingPrintForm>();
    QCOMPARE(combo(page, "cbPrinterType")->currentIndex(), shownKind);
    QComboBox* list = combo(page, shownKind == 3 ? "cbCom" : "cbCommonPrinter");
    QCOMPARE(list->currentText(), selected);
    QTEST(combo(page, "cbComRate")->currentText(), "rate");

    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{QStringLiteral("保存成功")});
    QPrinterDevice* saved = savedPrinter();
    QCOMPARE(saved->type(), shownKind);
    if (shownKind != 0)
        QCOMPARE(saved->name(), selected);
}

// Going to another kind and back shows what the page last loaded, not what was typed.
void TestSettingPrint::networkAddressShownOnlyForNetworkPrinter() {
    storePrinter(1, QStringLiteral("10.0.0.5"));
    auto* page = Fixture::reopen<SettingPrintForm>();
    QCOMPARE(edit(page, "etIp")->text(), QStringLiteral("10.0.0.5"));
    edit(page, "etIp")->setText(QStringLiteral("10.0.0.6"));
    combo(page, "cbPrinterType")->setCurrentIndex(2);
    combo(page, "cbPrinterType")->setCurrentIndex(1);
    QCOMPARE(edit(page, "etIp")->text(), QStringLiteral("10.0.0.5"));

    storePrinter(2, QStringLiteral("Kitchen"));
    page = Fixture::reopen<SettingPrintForm>();
    combo(page, "cbPrinterType")->setCurrentIndex(1);
    QCOMPARE(edit(page, "etIp")->text(), QString());
}

void TestSettingPrint::address_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("192.168.1.100") << "192.168.1.100" << true;
    QTest::newRow("0.0.0.0") << "0.0.0.0" << true;
    QTest::newRow("leading zero") << "192.168.001.1" << false;
    QTest::newRow("above 255") << "256.1.1.1" << false;
    QTest::newRow("three parts") << "1.2.3" << false;
    QTest::newRow("trailing dot") << "1.2.3.4." << false;
    QTest::newRow("empty") << "" << false;
}

void TestSettingPrint::address() {
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    const QByteArray before = m_program.configBytes();
    auto* page = Fixture::reopen<SettingPrintForm>();
    combo(page, "cbPrinterType")->setCurrentIndex(1);
    edit(page, "etIp")->setText(address);
    Fixture::child<QPushButton>(page, "btnTest")->click();
    Fixture::press(page, Qt::Key_Return);
    if (!accepted) {
        QCOMPARE(Fixture::toasts(),
                 QStringList({QStringLiteral("请输入正确的ip地址"), QStringLiteral("请输入正确的ip地址")}));
        QCOMPARE(m_program.configBytes(), before);
        QVERIFY(m_printer->settledJobs().isEmpty());
        return;
    }
    QVERIFY(Fixture::toasts().contains(QStringLiteral("保存成功")));
    QCOMPARE(savedPrinter()->type(), 1);
    QCOMPARE(savedPrinter()->name(), address);
}

// A kind whose list is empty names what is missing; nothing is saved or printed.
void TestSettingPrint::nothingToChoose() {
    m_program.fakes.spooler->printers.clear();
    const QByteArray before = m_program.configBytes();
    auto* page = Fixture::reopen<SettingPrintForm>();
    combo(page, "cbPrinterType")->setCurrentIndex(2);
    QCOMPARE(combo(page, "cbCommonPrinter")->currentIndex(), -1);
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{QStringLiteral("请选择驱动打印机")});
    QCOMPARE(m_program.configBytes(), before);
}

void TestSettingPrint::copies_data() {
    QTest::addColumn<QString>("checkout");
    QTest::addColumn<QString>("recharge");
    QTest::addColumn<QString>("refund");
    QTest::addColumn<QString>("toast");
    QTest::newRow("an empty field") << "2"
                                    << ""
                                    << "1"
                                    << "请输入打印页数";
    QTest::newRow("0 prints none") << "0"
                                   << "9"
                                   << "3"
                                   << "保存成功";
}

void TestSettingPrint::copies() {
    QFETCH(QString, checkout);
    QFETCH(QString, recharge);
    QFETCH(QString, refund);
    QFETCH(QString, toast);
    const QByteArray before = m_program.configBytes();
    auto* page = Fixture::reopen<SettingPrintForm>();
    combo(page, "cbPrinterType")->setCurrentIndex(4);
    edit(page, "etCheckoutPrintCount")->setText(checkout);
    edit(page, "etRechargePrintCount")->setText(recharge);
    edit(page, "etRefundPrintCount")->setText(refund);
    combo(page, "cbCheckoutTemplateType")->setCurrentIndex(1);
    Fixture::child<QCheckBox>(page, "cbHandoverPrint")->setChecked(false);
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{toast});
    if (toast != QStringLiteral("保存成功")) {
        QCOMPARE(m_program.configBytes(), before);
        return;
    }
    const auto saved = Fixture::saved<SettingPrint>();
    QCOMPARE(saved->checkoutPrintCount(), checkout.toInt());
    QCOMPARE(saved->rechargePrintCount(), recharge.toInt());
    QCOMPARE(saved->refundPrintCount(), refund.toInt());
    QCOMPARE(saved->checkoutTemplateType(), 1);
    QVERIFY(!saved->isHandoverPrint());
    QCOMPARE(saved->printerObject()->name(), QStringLiteral("LPT1"));
}

// Counts in the file are shown as stored, even outside what a cashier can type (one digit), and a
// save writes back only the fields the cashier changed.
void TestSettingPrint::storedCopiesShownAsStored() {
    SettingPrint stored;
    stored.setCheckoutPrintCount(100);
    stored.setRechargePrintCount(-3);
    stored.setRefundPrintCount(4);
    Fixture::store(stored);
    auto* page = Fixture::reopen<SettingPrintForm>();
    QCOMPARE(edit(page, "etCheckoutPrintCount")->text(), QStringLiteral("100"));
    QCOMPARE(edit(page, "etRechargePrintCount")->text(), QStringLiteral("-3"));
    QCOMPARE(edit(page, "etRefundPrintCount")->text(), QStringLiteral("4"));
    QLineEdit* field = edit(page, "etRefundPrintCount");
    field->clear();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("-12a"));
    QCOMPARE(field->text(), QStringLiteral("1"));

    // Only the refund count was changed: the other two are written as they were.
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{QStringLiteral("保存成功")});
    auto saved = Fixture::saved<SettingPrint>();
    QCOMPARE(saved->checkoutPrintCount(), 100);
    QCOMPARE(saved->rechargePrintCount(), -3);
    QCOMPARE(saved->refundPrintCount(), 1);

    // A field changed to a count outside 0 to 9 is refused.
    page = Fixture::reopen<SettingPrintForm>();
    Fixture::forgetToasts();
    edit(page, "etCheckoutPrintCount")->setText(QStringLiteral("10"));
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{SettingPrintForm::COPIES_RANGE_TEXT});
    QCOMPARE(Fixture::saved<SettingPrint>()->checkoutPrintCount(), 100);
}

void TestSettingPrint::saveReplacesSharedCopy() {
    const QPointer<SettingPrint> before = CacheManage::getInstance()->settingPrint;
    QVERIFY(before);
    auto* page = Fixture::reopen<SettingPrintForm>();
    combo(page, "cbPrinterType")->setCurrentIndex(3);
    combo(page, "cbCom")->setCurrentText(QStringLiteral("COM9"));
    combo(page, "cbComRate")->setCurrentText(QStringLiteral("115200"));
    Fixture::press(page, Qt::Key_Return);
    QVERIFY(!before); // deleted
    const QPointer<SettingPrint> shared = CacheManage::getInstance()->settingPrint;
    QVERIFY(shared && shared->printerObject());
    QCOMPARE(shared->printerObject()->type(), 3);
    QCOMPARE(shared->printerObject()->name(), QStringLiteral("COM9"));
    QCOMPARE(shared->printerObject()->comRate(), 115200);
}

// "打印测试" prints on the printer as the page shows it, unsaved: the file and the shared copy
// stay as they were, and the next show forgets the printer tried.
void TestSettingPrint::testPrintUsesUnsavedPrinter() {
    auto* page = Fixture::reopen<SettingPrintForm>();
    combo(page, "cbPrinterType")->setCurrentIndex(1);
    edit(page, "etIp")->setText(QStringLiteral("127.0.0.1"));
    Fixture::child<QPushButton>(page, "btnTest")->click();
    QVERIFY(m_printer->waitForJobs(1));
    QCOMPARE(m_printer->settledJobs().size(), 1);
    QVERIFY(Fixture::toasts().isEmpty());
    QVERIFY(m_program.configBytes().isEmpty());
    QVERIFY(!CacheManage::getInstance()->settingPrint->printerObject());

    page = Fixture::reopen<SettingPrintForm>();
    QCOMPARE(combo(page, "cbPrinterType")->currentIndex(), 0);
    combo(page, "cbPrinterType")->setCurrentIndex(1);
    QCOMPARE(edit(page, "etIp")->text(), QString());
}

QTEST_MAIN(TestSettingPrint)
#include "tst_settingprint.moc"
