// The search for the customer display's serial port: the dialog on its own, and the search run
// by IdentityLogic over the fake monitor control.
#include "CaptureTestSupport.h"
#include "TempProgramDir.h"
#include "capture/AutoSearchComDialog.h"
#include "capture/IdentityLogic.h"
#include "model/settings/SettingIdentify.h"
#include "ports/DeviceUtil.h"
#include "service/CacheManage.h"
#include "ui/Button.h"
#include "ui/Loading.h"

#include "platform/fake/FakeSerialMonitor.h"
#include "platform/fake/FakeSystem.h"

#include <QLabel>
#include <QtTest>

using capturetest::AmountSpy;
using capturetest::shownTexts;
using platform::FakeSerialMonitorHost;

namespace {

QString labelText(QWidget* dialog, const char* name) {
    return dialog->findChild<QLabel*>(QLatin1String(name))->text();
}

Button* saveButton(QWidget* dialog) {
    return dialog->findChild<Button*>(QStringLiteral("btnSave"));
}

// How the dialog is closed.
enum class Closing { Esc, Enter, SaveClick, CloseCall, Reject };

void closeBy(AutoSearchComDialog* dialog, Closing how) {
    switch (how) {
    case Closing::Esc:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Closing::Enter:
        QTest::keyClick(dialog, Qt::Key_Return);
        break;
    case Closing::SaveClick:
        QTest::mouseClick(saveButton(dialog), Qt::LeftButton);
        break;
    case Closing::CloseCall:
        dialog->close();
        break;
    case Closing::Reject:
        dialog->reject();
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Closing)

class TestAutoSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void dialogShowsTrafficAndTheLastAmount();
    void closingAlwaysEndsTheSearch_data();
    void closingAlwaysEndsTheSearch();
    void searchSendsAmountsOnlyToTheDialog();
    void savingRestartsCaptureBeforeHandingThePortOn();
    void searchThatCannotStart_data();
    void searchThatCannotStart();

private:
    IdentityLogic* logic() { return IdentityLogic::getInstance(); }
    // The configured capture: watching "COM3".
    void configureComCapture();
    AutoSearchComDialog* startSearch();

    TempProgramDir m_programDir;
    FakeSerialMonitorHost* m_host = nullptr;
    platform::FakeSystem* m_system = nullptr;
    SettingIdentify m_setting;
};

void TestAutoSearch::initTestCase() {
    auto host = std::make_unique<FakeSerialMonitorHost>();
    m_host = host.get();
    platform::installSerialMonitorHost(std::move(host));
    auto system = std::make_unique<platform::FakeSystem>();
    m_system = system.get();
    platform::installSystem(std::move(system));
    CacheManage::getInstance()->settingIdentify = &m_setting;
    // The search watches every port the machine lists; these two are there even where it lists
    // none.
    DeviceUtil::setExtraSerialPorts({QStringLiteral("COM5"), QStringLiteral("COM6")});
}

void TestAutoSearch::cleanupTestCase() {
    DeviceUtil::setExtraSerialPorts({});
}

void TestAutoSearch::init() {
    m_host->refusedPorts.clear();
    m_system->elevated = false;
    configureComCapture();
}

void TestAutoSearch::cleanup() {
    if (AutoSearchComDialog* dialog = logic()->openSearchDialog())
        dialog->close();
    logic()->stopMonitor();
    capturetest::closeShownTexts();
}

void TestAutoSearch::configureComCapture() {
    m_setting.setIsOpenMonitor(true);
    m_setting.setType(0);
    m_setting.ensureDisplayData()->setName(QStringLiteral("COM3"));
}

AutoSearchComDialog* TestAutoSearch::startSearch() {
    logic()->startAutoSearchCom();
    return logic()->openSearchDialog();
}

void TestAutoSearch::dialogShowsTrafficAndTheLastAmount() {
    QSignalSpy ports(KvUiManage::getInstance(), &KvUiManage::refresh_identify_com);
    auto* dialog = new AutoSearchComDialog(nullptr);
    QPointer<AutoSearchComDialog> guard(dialog);
    QSignalSpy closed(dialog, &AutoSearchComDialog::close_event);
    dialog->show();
    QCOMPARE(dialog->size(), QSize(330, 181));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("自动选择串口客显"));
    QVERIFY(dialog->findChild<Loading*>(QStringLiteral("loading"))->isRunning());
    QCOMPARE(
        labelText(dialog, "lbMsg"),
        QStringLiteral("请返回收银软件并扫码录入任意商品，即可检测到客显数据，确认金额无误后保存即可。"));

    // No amount yet: Enter and a click on the disabled button do nothing.
    QVERIFY(!saveButton(dialog)->isEnabled());
    QTest::keyClick(dialog, Qt::Key_Return);
    QTest::mouseClick(saveButton(dialog), Qt::LeftButton);
    QVERIFY(guard && dialog->isVisible());
    QCOMPARE(closed.count(), 0);

    // Traffic that yields no amount still tells the cashier where the POS writes.
    dialog->setDetectedData(QStringLiteral("1B 40 0D"), QStringLiteral("COM5"));
    QCOMPARE(labelText(dialog, "lbMsg"),
             QStringLiteral("COM5已检测到数据：1B 40 0D,如无法识别金额和串口，请联系开发人员适配。"));
    QCOMPARE(labelText(dialog, "lbResult"), QString());

    // Two ports report amounts: the last report wins.
    dialog->setPortAmount(QStringLiteral("12.50"), QStringLiteral("COM5"));
    dialog->setPortAmount(QStringLiteral("8.00"), QStringLiteral("COM7"));
    QCOMPARE(labelText(dialog, "lbResult"), QStringLiteral("当前串口：COM7，金额：8.00"));
    QVERIFY(saveButton(dialog)->isEnabled());
    QTest::keyClick(dialog, Qt::Key_Return);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(ports.count(), 1);
    QCOMPARE(ports.at(0).at(0).toString(), QStringLiteral("COM7"));
    QTRY_VERIFY(!guard); // deleted after closing
}

void TestAutoSearch::closingAlwaysEndsTheSearch_data() {
    QTest::addColumn<Closing>("how");
    QTest::addColumn<bool>("saves");
    QTest::newRow("Esc") << Closing::Esc << false;
    QTest::newRow("close button of the window") << Closing::CloseCall << false;
    QTest::newRow("rejected") << Closing::Reject << false;
    QTest::newRow("Enter") << Closing::Enter << true;
    QTest::newRow("save clicked") << Closing::SaveClick << true;
}

void TestAutoSearch::closingAlwaysEndsTheSearch() {
    QFETCH(Closing, how);
    QFETCH(bool, saves);
    QSignalSpy ports(KvUiManage::getInstance(), &KvUiManage::refresh_identify_com);
    auto* dialog = new AutoSearchComDialog(nullptr);
    QPointer<AutoSearchComDialog> guard(dialog);
    QSignalSpy closed(dialog, &AutoSearchComDialog::close_event);
    dialog->show();
    dialog->setPortAmount(QStringLiteral("3.00"), QStringLiteral("COM2"));
    Loading* loading = dialog->findChild<Loading*>(QStringLiteral("loading"));
    closeBy(dialog, how);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!guard || !loading->isRunning());
    QCOMPARE(ports.count(), saves ? 1 : 0);
    QTRY_VERIFY(!guard);
    QCOMPARE(BaseDialog::openDialogs.size(), 0);
}

void TestAutoSearch::searchSendsAmountsOnlyToTheDialog() {
    AutoSearchComDialog* dialog = startSearch();
    QVERIFY(dialog);
    QVERIFY(logic()->isSearching());
    // Every port of the machine is watched, in the order it lists them.
    std::vector<std::string> ports;
    for (const QString& port : DeviceUtil::getSerialList())
        ports.push_back(port.toStdString());
    QCOMPARE(m_host->current()->watchedPorts, ports);
    const std::string first = ports.front();

    AmountSpy spy;
    m_host->current()->report(capturetest::monitorWrite(QStringLiteral("1B 73 32"), first));
    m_host->current()->report(capturetest::monitorWrite(QStringLiteral("1B 51 41 31 32 2E 35 30 0D"), first));
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(labelText(dialog, "lbResult"),
             QStringLiteral("当前串口：%1，金额：12.50").arg(QString::fromStdString(first)));
    QVERIFY(labelText(dialog, "lbMsg").startsWith(QString::fromStdString(first) + "已检测到数据：1B 51 41"));

    // Closing restarts the configured capture, which hands amounts on again.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!logic()->isSearching());
    QCOMPARE(m_host->current()->watchedPorts, std::vector<std::string>{"COM3"});
    m_host->current()->report(capturetest::monitorWrite(QStringLiteral("1B 51 41 39 2E 39 30 0D"), "COM3"));
    QCoreApplication::processEvents();
    QCOMPARE(spy.amounts(), (QStringList{QString(), QStringLiteral("9.90")}));
}

void TestAutoSearch::savingRestartsCaptureBeforeHandingThePortOn() {
    AutoSearchComDialog* dialog = startSearch();
    QVERIFY(dialog);
    dialog->setPortAmount(QStringLiteral("12.50"), QStringLiteral("COM8"));
    QStringList events;
    QObject context; // the connections end with the test
    connect(KvUiManage::getInstance(), &KvUiManage::request_Amount, &context,
            [&events](QString amount) { events << "amount:" + amount; });
    connect(KvUiManage::getInstance(), &KvUiManage::refresh_identify_com, &context,
            [&events](QString port) { events << "port:" + port; });
    QTest::keyClick(dialog, Qt::Key_Return);
    QCOMPARE(events, (QStringList{QStringLiteral("amount:"), QStringLiteral("port:COM8")}));
    QVERIFY(!logic()->isSearching());
    QCOMPARE(m_host->current()->watchedPorts, std::vector<std::string>{"COM3"});
}

void TestAutoSearch::searchThatCannotStart_data() {
    QTest::addColumn<bool>("elevated");
    QTest::addColumn<QString>("tip");
    QTest::newRow("not elevated") << false
                                  << QStringLiteral(
                                         "开启自动搜索串口数据失败！,请以管理员权限运行程序重试。");
    QTest::newRow("elevated") << true << QStringLiteral("开启自动搜索串口数据失败！");
}

void TestAutoSearch::searchThatCannotStart() {
    QFETCH(bool, elevated);
    QFETCH(QString, tip);
    m_system->elevated = elevated;
    // The control refuses every port of the machine; "COM3" stays watchable.
    for (const QString& port : DeviceUtil::getSerialList())
        m_host->refusedPorts.push_back(port.toStdString());
    AmountSpy spy;
    logic()->startAutoSearchCom();
    QVERIFY(!logic()->isSearching());
    QVERIFY(!logic()->openSearchDialog());
    QCOMPARE(shownTexts(), QStringList{tip});
    // The configured capture runs again.
    QCOMPARE(spy.amounts(), (QStringList{QString(), QString()}));
    QCOMPARE(m_host->current()->watchedPorts, std::vector<std::string>{"COM3"});
}

QTEST_MAIN(TestAutoSearch)
#include "tst_autosearch.moc"
