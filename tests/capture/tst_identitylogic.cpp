// Amount capture in its three modes: the customer display's traffic (the fake monitor control
// and a pseudo-terminal relay), a POS control's text (the fake desktop) and the digits of a
// screen area (the template recogniser on a shown offscreen window).
#include "CaptureTestSupport.h"
#include "DigitStrip.h"
#include "LoggedLines.h"
#include "PosWindows.h"
#include "StripWindow.h"
#include "TempProgramDir.h"
#include "capture/CaptureTimings.h"
#include "capture/IdentityLogic.h"
#include "display/DisplayMonitor.h"
#include "model/settings/SettingIdentify.h"
#include "ocr/OpencvCore.h"
#include "ocr/OpencvLite.h"
#include "ports/DeviceUtil.h"
#include "service/CacheManage.h"
#include "window/HwndHelper.h"

#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeSerialMonitor.h"
#include "platform/fake/FakeSystem.h"

#include <QtTest>

#ifndef Q_OS_WIN
#include "PtyPair.h"
#endif

using capturetest::AmountSpy;
using capturetest::shownTexts;
using platform::FakeDesktop;
using platform::FakeSerialMonitorHost;
using platform::FakeSystem;
using platform::WindowHandle;

namespace {

const QString kStartFailed = QStringLiteral("开启串口识别读取金额失败");
const QString kAdminSuffix = QStringLiteral(",请以管理员权限运行程序重试。");
const QString kLine1250 = QStringLiteral("1B 51 41 31 32 2E 35 30 0D"); // ESC Q A "12.50" CR

platform::SerialWriteEvent write(const QString& hex) {
    return capturetest::monitorWrite(hex, "COM3");
}

digitstrip::Style stripStyle() {
    digitstrip::Style style;
    style.pixelSize = 30;
    return style;
}

} // namespace

class TestIdentityLogic : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void startWithoutUsableSettingsOnlyClears_data();
    void startWithoutUsableSettingsOnlyClears();
    void lampFilter_data();
    void lampFilter();
    void disturbDataIsRemovedBeforeParsing();
    void displayStartFailures_data();
    void displayStartFailures();
    void virtualPortRelaysEveryByteAndCaptures();
    void windowTextIsReadUnformatted();
    void ticksStaySilentOverTheProgramExceptTheFirst();
    void screenDigits_data();
    void screenDigits();
    void unchangedScreenIsNotRecognisedAgain();
    void defaultEngineFallsBackToTheBuiltInRecogniser();
    void screenAreaVariants();
    void isOnMainWindow_data();
    void isOnMainWindow();

private:
    IdentityLogic* logic() { return IdentityLogic::getInstance(); }
    SettingIdentify* freshSetting(bool on, int mode);
    QRect stripArea() const;
    // Capture on, reading the strip's area with the template recogniser.
    CaptureData* readStripArea();
    void writeTemplates(bool present);

    TempProgramDir m_programDir;
    FakeDesktop* m_desktop = nullptr;
    FakeSerialMonitorHost* m_host = nullptr;
    FakeSystem* m_system = nullptr;
    SettingIdentify* m_setting = nullptr;
    PosWindows m_pos;
    StripWindow* m_strip = nullptr;
};

void TestIdentityLogic::initTestCase() {
    auto desktop = std::make_unique<FakeDesktop>();
    m_desktop = desktop.get();
    platform::installDesktop(std::move(desktop));
    auto host = std::make_unique<FakeSerialMonitorHost>();
    m_host = host.get();
    platform::installSerialMonitorHost(std::move(host));
    auto system = std::make_unique<FakeSystem>();
    m_system = system.get();
    platform::installSystem(std::move(system));
    m_pos.desktop = m_desktop;
    HwndHelper::setTextTimeout(20);

    CaptureTimings timings;
    timings.windowTextTickMs = 20;
    CaptureTimings::set(timings);

    writeTemplates(true);
    m_strip = new StripWindow(QRect(300, 200, 400, 140));
    m_strip->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_strip));
}

void TestIdentityLogic::cleanupTestCase() {
    delete m_strip;
}

void TestIdentityLogic::init() {
    m_host->refusedPorts.clear();
    m_system->elevated = false;
    freshSetting(false, 0);
}

void TestIdentityLogic::cleanup() {
    logic()->stopMonitor();
    KvUiManage::getInstance()->currentForm = nullptr;
    capturetest::closeShownTexts();
    for (WindowHandle top : m_desktop->children(0))
        m_desktop->removeWindow(top);
    CaptureTimings timings;
    timings.windowTextTickMs = 20;
    CaptureTimings::set(timings);
}

SettingIdentify* TestIdentityLogic::freshSetting(bool on, int mode) {
    delete m_setting;
    m_setting = new SettingIdentify();
    m_setting->setIsOpenMonitor(on);
    m_setting->setType(mode);
    CacheManage::getInstance()->settingIdentify = m_setting;
    return m_setting;
}

QRect TestIdentityLogic::stripArea() const {
    return QRect(m_strip->x() + StripWindow::kStripX, m_strip->y() + StripWindow::kStripY, 300, 80);
}

CaptureData* TestIdentityLogic::readStripArea() {
    CaptureData* data = freshSetting(true, 2)->ensureCaptureData();
    data->setType(1);
    const QRect area = stripArea();
    data->setX(area.x());
    data->setY(area.y());
    data->setWidth(area.width());
    data->setHeight(area.height());
    return data;
}

void TestIdentityLogic::writeTemplates(bool present) {
    QDir folder(m_programDir.filePath(QStringLiteral("template")));
    folder.removeRecursively();
    if (present)
        QVERIFY(digitstrip::writeTemplates(folder.path(), stripStyle(), QStringLiteral("s"),
                                           QStringLiteral("0123456789.￥元")));
    OpencvCore::getInstance()->reloadTemplates();
}

void TestIdentityLogic::startWithoutUsableSettingsOnlyClears_data() {
    QTest::addColumn<bool>("hasSetting");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("withRecord");
    QTest::newRow("capture off") << true << false << 1 << true;
    QTest::newRow("no settings loaded") << false << true << 1 << true;
    QTest::newRow("display mode without its record") << true << true << 0 << false;
    QTest::newRow("window mode without its record") << true << true << 1 << false;
    QTest::newRow("image mode without its record") << true << true << 2 << false;
    QTest::newRow("unknown mode") << true << true << 7 << true;
}

void TestIdentityLogic::startWithoutUsableSettingsOnlyClears() {
    QFETCH(bool, hasSetting);
    QFETCH(bool, on);
    QFETCH(int, mode);
    QFETCH(bool, withRecord);
    SettingIdentify* setting = freshSetting(on, mode);
    if (withRecord) {
        setting->ensureDisplayData()->setName(QStringLiteral("COM3"));
        setting->ensureHwndFormData()->setSzClassName(QStringLiteral("TEdit"));
        setting->ensureCaptureData()->setWidth(10);
    }
    if (!hasSetting)
        CacheManage::getInstance()->settingIdentify = nullptr;
    const int controls = m_host->controlsCreated;

    AmountSpy spy;
    logic()->startMonitor();
    QVERIFY(!logic()->isPolling());
    QTest::qWait(3 * CaptureTimings::current().windowTextTickMs);
    QCOMPARE(spy.amounts(), QStringList{QString()});
    QCOMPARE(shownTexts(), QStringList());
    if (m_host->current() && m_host->controlsCreated == controls)
        QVERIFY(m_host->current()->watchedPorts.empty());
}

void TestIdentityLogic::lampFilter_data() {
    QTest::addColumn<int>("amountType");
    QTest::addColumn<int>("lamp");
    QTest::addColumn<bool>("accepted");
    // 0 "自动" takes every lamp; 1 "总价", 2 "收款" and 3 "单价" their own lamp and a cleared display.
    const int own[] = {-1, 1, 2, 3};
    for (int amountType = 0; amountType <= 3; ++amountType) {
        for (int lamp = 0; lamp <= 5; ++lamp) {
            const bool accepted = amountType == 0 || lamp == 5 || lamp == own[amountType];
            QTest::addRow("amountType %d, lamp %d", amountType, lamp) << amountType << lamp << accepted;
        }
    }
}

void TestIdentityLogic::lampFilter() {
    QFETCH(int, amountType);
    QFETCH(int, lamp);
    QFETCH(bool, accepted);
    DisplayData* data = freshSetting(true, 0)->ensureDisplayData();
    data->setName(QStringLiteral("COM3"));
    data->setAmountType(amountType);
    logic()->startMonitor();
    QVERIFY(m_host->current());
    QCOMPARE(m_host->current()->watchedPorts, std::vector<std::string>{"COM3"});

    // The lamp command, then the digit line; lamp 0 is a line after a clear without any lamp,
    // lamp 5 the clear itself ("0.00").
    const QStringList lampCommand{QStringLiteral("0C"),       QStringLiteral("1B 73 32"),
                                  QStringLiteral("1B 73 33"), QStringLiteral("1B 73 31"),
                                  QStringLiteral("1B 73 34"), QStringLiteral("0C")};
    AmountSpy spy;
    m_host->current()->report(write(lampCommand.at(lamp)));
    if (lamp != 5)
        m_host->current()->report(write(kLine1250));
    QCoreApplication::processEvents();
    const QString amount = lamp == 5 ? QStringLiteral("0.00") : QStringLiteral("12.50");
    QCOMPARE(spy.amounts().contains(amount), accepted);
    QVERIFY(!spy.amounts().contains(QString())); // nothing but amounts while capture runs
}

void TestIdentityLogic::disturbDataIsRemovedBeforeParsing() {
    DisplayData* data = freshSetting(true, 0)->ensureDisplayData();
    data->setName(QStringLiteral("COM3"));
    // A POS that clears its display before every line: the clears are taken out.
    data->setDisturbData(QStringLiteral("0C"));
    logic()->startMonitor();
    AmountSpy spy;
    m_host->current()->report(write(QStringLiteral("0C")));
    m_host->current()->report(write(QStringLiteral("0C ") + kLine1250));
    QCoreApplication::processEvents();
    QCOMPARE(spy.amounts(), QStringList{QStringLiteral("12.50")});
}

void TestIdentityLogic::displayStartFailures_data() {
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("process");
    QTest::addColumn<bool>("elevated");
    QTest::addColumn<QString>("message");
    const QString refused = QStringLiteral("COM9"); // the fake control refuses it
    QTest::newRow("port watched") << 0 << "COM3"
                                  << "" << false << "";
    QTest::newRow("port refused") << 0 << refused << "" << false << kStartFailed + kAdminSuffix;
    QTest::newRow("port refused, elevated") << 0 << refused << "" << true << kStartFailed;
    QTest::newRow("no port") << 0 << ""
                             << "" << false << kStartFailed + kAdminSuffix;
    QTest::newRow("process mode without a name")
        << 1 << ""
        << "" << false << QStringLiteral("开启串口识别读取金额失败,进程路径有误");
    // The relay reads a port itself: elevation is no remedy, so none is suggested.
    QTest::newRow("relay port missing") << 2 << "/dev/pelto-no-such-port"
                                        << "" << false << kStartFailed;
    QTest::newRow("unknown display mode") << 5 << "COM3"
                                          << "" << false << kStartFailed;
}

void TestIdentityLogic::displayStartFailures() {
    QFETCH(int, displayMode);
    QFETCH(QString, port);
    QFETCH(QString, process);
    QFETCH(bool, elevated);
    QFETCH(QString, message);
    m_system->elevated = elevated;
    m_host->refusedPorts = {"COM9"};
    DisplayData* data = freshSetting(true, 0)->ensureDisplayData();
    data->setType(displayMode);
    data->setName(port);
    data->setProcessName(process);
    data->setTranspondName(QStringLiteral("/dev/pelto-no-such-display"));

    AmountSpy spy;
    logic()->startMonitor();
    QCOMPARE(spy.amounts(), QStringList{QString()});
    QCOMPARE(shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(!logic()->isPolling());
}

void TestIdentityLogic::virtualPortRelaysEveryByteAndCaptures() {
#ifdef Q_OS_WIN
    QSKIP("the relay's ports are Linux pseudo-terminals; the Win32 serial backend runs on a Wine COM port "
          "in tests/win32/cross");
#else
    PtyPair pos;     // the POS writes into this pair's master, the relay reads its slave
    PtyPair display; // the relay writes this pair's slave, the real display reads its master
    QVERIFY(pos.open());
    QVERIFY(display.open());
    // The port lists offer pseudo-terminals only through their test seam.
    DeviceUtil::setExtraSerialPorts({pos.slavePath, display.slavePath});
    QVERIFY(DeviceUtil::getSerialList().endsWith(display.slavePath));
    DeviceUtil::setExtraSerialPorts({});
    QVERIFY(!DeviceUtil::getSerialList().contains(pos.slavePath));

    DisplayData* data = freshSetting(true, 0)->ensureDisplayData();
    data->setType(2);
    data->setName(pos.slavePath);
    data->setTranspondName(display.slavePath);
    data->setAmountType(1);
    logic()->startMonitor();
    QCOMPARE(shownTexts(), QStringList()); // no elevation needed

    AmountSpy spy;
    const QByteArray stream = QByteArray("\x1bs2") + QByteArray("\x1bQA12.50\r") + QByteArray("\x1bs3") +
                              QByteArray("\x1bQA20.00\r") + QByteArray("\x0c");
    QByteArray received;
    for (const QByteArray& piece : {stream.left(3), stream.mid(3, 9), stream.mid(12)}) {
        QVERIFY(pos.writeAll(piece));
        QTest::qWait(30); // separate writes, as the POS makes them
        received += display.readAvailable();
    }
    QTRY_COMPARE((received += display.readAvailable()), stream);
    // "总价": the total passes, the collected amount does not, the clear does.
    QTRY_COMPARE(spy.amounts(), (QStringList{QStringLiteral("12.50"), QStringLiteral("0.00")}));

    logic()->stopMonitor();
    QVERIFY(pos.writeAll("\x1bs2\x1bQA9.00\r"));
    QTest::qWait(50);
    QCOMPARE(display.readAvailable(), QByteArray());
    QCOMPARE(spy.amounts().last(), QString());
#endif
}

void TestIdentityLogic::windowTextIsReadUnformatted() {
    const WindowHandle top = m_pos.add(0, "TFormMain", 600, "收银台");
    const WindowHandle panel = m_pos.add(top, "TPanel", 100);
    m_pos.add(panel, "TLabel", 20, "合计");
    // Picked while it showed an amount; the text it shows now is read.
    const WindowHandle due = m_pos.add(panel, "TEdit", 24, "0.00");
    m_pos.add(panel, "TLabel", 20, "找零");
    HwndFormData* record = freshSetting(true, 1)->ensureHwndFormData();
    record->setFromHwndData(HwndHelper::describeControl(due));
    QCOMPARE(record->szWindowName(), QStringLiteral("0.00"));
    m_desktop->setText(due, "合计: 35.8");

    AmountSpy spy;
    logic()->startMonitor();
    QVERIFY(logic()->isPolling());
    QCOMPARE(logic()->pollInterval(), CaptureTimings::current().windowTextTickMs);
    // The timer reads on its own.
    QTRY_VERIFY(spy.count() >= 3);
    QCOMPARE(spy.take().mid(1, 2), (QStringList{QStringLiteral("35.8"), QStringLiteral("35.8")}));

    // Without the control's class, or without the text it had when it was picked (an empty
    // control), nothing is asked of the desktop.
    const auto nothingAsked = [&]() {
        logic()->stopMonitor();
        spy.take();
        const std::size_t calls = m_desktop->calls.size();
        logic()->startMonitor();
        QTRY_VERIFY(spy.count() >= 3);
        const QStringList amounts = spy.take();
        QCOMPARE(amounts.count(QString()), amounts.size());
        QCOMPARE(m_desktop->calls.size(), calls);
    };
    record->setSzClassName(QString());
    nothingAsked();
    record->setSzClassName(QStringLiteral("TEdit"));
    record->setSzWindowName(QString());
    nothingAsked();

    // The POS closed: the ticks go on, empty.
    logic()->stopMonitor();
    record->setSzWindowName(QStringLiteral("0.00"));
    logic()->startMonitor();
    QTRY_VERIFY(spy.amounts().contains(QStringLiteral("35.8")));
    m_desktop->removeWindow(top);
    spy.take();
    QTRY_VERIFY(spy.count() >= 2);
    QCOMPARE(spy.amounts().last(), QString());
    QVERIFY(logic()->isPolling());
}

void TestIdentityLogic::ticksStaySilentOverTheProgramExceptTheFirst() {
    CaptureTimings slow;
    slow.windowTextTickMs = 60000; // the test ticks by hand
    CaptureTimings::set(slow);
    const WindowHandle top = m_pos.add(0, "TFormMain", 600, "收银台");
    const WindowHandle due = m_pos.add(top, "TEdit", 24, "12.50");
    m_pos.add(top, "TEdit", 24, "0.00");
    freshSetting(true, 1)->ensureHwndFormData()->setFromHwndData(HwndHelper::describeControl(due));

    // No current form counts as none showing.
    AmountSpy spy;
    logic()->startMonitor();
    logic()->identifyTick();
    logic()->identifyTick();
    QCOMPARE(spy.take(), (QStringList{QString(), QStringLiteral("12.50"), QStringLiteral("12.50")}));

    QWidget form;
    form.setGeometry(20, 20, 200, 100);
    form.show();
    KvUiManage::getInstance()->currentForm = &form;
    logic()->startMonitor();
    logic()->identifyTick(); // the first tick after a start reads regardless
    logic()->identifyTick();
    logic()->identifyTick();
    QCOMPARE(spy.take(), (QStringList{QString(), QStringLiteral("12.50")}));
    form.hide();
    logic()->identifyTick();
    QCOMPARE(spy.take(), QStringList{QStringLiteral("12.50")});
}

void TestIdentityLogic::screenDigits_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("amount");
    QTest::newRow("currency and unit around") << QStringLiteral("￥12.50元") << QStringLiteral("12.50");
    QTest::newRow("whole number") << QStringLiteral("8") << QStringLiteral("8.00");
    QTest::newRow("no digits") << QString() << QStringLiteral("0.00");
    QTest::newRow("second point dropped") << QStringLiteral("12.3.4") << QStringLiteral("12.34");
}

void TestIdentityLogic::screenDigits() {
    QFETCH(QString, shown);
    QFETCH(QString, amount);
    m_strip->showText(shown, stripStyle());
    QVERIFY(m_strip->waitUntilOnScreen());
    readStripArea();
    AmountSpy spy;
    logic()->startMonitor();
    logic()->identifyTick();
    QCOMPARE(spy.amounts(), (QStringList{QString(), amount}));
}

void TestIdentityLogic::unchangedScreenIsNotRecognisedAgain() {
    m_strip->showText(QStringLiteral("12.50"), stripStyle());
    QVERIFY(m_strip->waitUntilOnScreen());
    readStripArea();
    AmountSpy spy;
    logic()->startMonitor();
    logic()->identifyTick();
    QCOMPARE(spy.take(), (QStringList{QString(), QStringLiteral("12.50")}));

    // Without templates a recognition would find nothing; the unchanged screen is not
    // recognised, so the amount stays.
    writeTemplates(false);
    logic()->identifyTick();
    QCOMPARE(spy.take(), QStringList{QStringLiteral("12.50")});
    // A new start forgets what was recognised: the same screen is recognised again.
    logic()->startMonitor();
    logic()->identifyTick();
    QCOMPARE(spy.take(), (QStringList{QString(), QStringLiteral("0.00")}));

    writeTemplates(true);
    m_strip->showText(QStringLiteral("8"), stripStyle());
    QVERIFY(m_strip->waitUntilOnScreen());
    logic()->identifyTick();
    QCOMPARE(spy.take(), QStringList{QStringLiteral("8.00")});
}

// The default engine ("普通识别") without the outside library, which is not shipped: the program's
// own recogniser reads the digits, and the log says so once.
void TestIdentityLogic::defaultEngineFallsBackToTheBuiltInRecogniser() {
    QVERIFY(!OpencvLite::getInstance()->isLoaded());
    m_strip->showText(QStringLiteral("12.50"), stripStyle());
    QVERIFY(m_strip->waitUntilOnScreen());
    readStripArea()->setType(0);
    AmountSpy spy;
    logged::start();
    logic()->startMonitor();
    logic()->identifyTick();
    m_strip->showText(QStringLiteral("8"), stripStyle());
    QVERIFY(m_strip->waitUntilOnScreen());
    logic()->identifyTick();
    logged::stop();
    QCOMPARE(spy.take(), (QStringList{QString(), QStringLiteral("12.50"), QStringLiteral("8.00")}));
    QCOMPARE(logged::lines().filter(QStringLiteral("outside recognition library")).size(), 1);
}

void TestIdentityLogic::screenAreaVariants() {
    m_strip->showText(QStringLiteral("26.80"), stripStyle());
    QVERIFY(m_strip->waitUntilOnScreen());
    CaptureData* data = readStripArea();
    const QRect area = stripArea();

    // The POS window's client area starts at its frame's (8, 30); the area's corner sits at
    // (xP, yP) of the client area.
    const WindowHandle pos = m_pos.addFramed("TPosMain", "收银", 250, 150, 750, 450, 8, 30);
    data->setIsFixedPoint(true);
    data->setSzPClasName(QStringLiteral("TPosMain"));
    data->setSzPWindowName(QStringLiteral("收银"));
    data->setXP(area.x() - 258);
    data->setYP(area.y() - 180);
    QCOMPARE(IdentityLogic::captureArea(*data), area);

    AmountSpy spy;
    logic()->startMonitor();
    logic()->identifyTick();
    QCOMPARE(spy.take(), (QStringList{QString(), QStringLiteral("26.80")}));
    // The POS window is gone: the tick reads nothing, and polling goes on.
    m_desktop->removeWindow(pos);
    logic()->identifyTick();
    QCOMPARE(spy.take(), QStringList{QString()});
    QVERIFY(logic()->isPolling());

    // An area without width reads nothing.
    data->setIsFixedPoint(false);
    data->setX(area.x());
    data->setY(area.y());
    data->setWidth(0);
    logic()->startMonitor();
    logic()->identifyTick();
    QCOMPARE(spy.take(), (QStringList{QString(), QString()}));

    // The interval comes from the record, but never below the floor.
    CaptureTimings::set(CaptureTimings());
    data->setCutTick(100);
    logic()->startMonitor();
    QCOMPARE(logic()->pollInterval(), 500);
    data->setCutTick(800);
    logic()->startMonitor();
    QCOMPARE(logic()->pollInterval(), 800);
}

void TestIdentityLogic::isOnMainWindow_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("touches");
    // The form is at (100, 100), 500 x 400.
    QTest::newRow("apart, upper left") << QRect(0, 0, 10, 10) << false;
    QTest::newRow("corner on the form's edge") << QRect(90, 90, 10, 10) << true;
    QTest::newRow("inside") << QRect(200, 200, 10, 10) << true;
    QTest::newRow("around the whole form, no corner on it") << QRect(0, 0, 1000, 1000) << false;
    QTest::newRow("crossing it, no corner on it") << QRect(50, 200, 700, 10) << false;
    QTest::newRow("one corner inside") << QRect(550, 450, 200, 200) << true;
    QTest::newRow("on the far corner") << QRect(600, 500, 10, 10) << true;
    QTest::newRow("just right of it") << QRect(601, 100, 10, 10) << false;
    QTest::newRow("just below it") << QRect(100, 501, 10, 10) << false;
}

void TestIdentityLogic::isOnMainWindow() {
    QFETCH(QRect, area);
    QFETCH(bool, touches);
    QCOMPARE(IdentityLogic::isOnMainWindow(area.x(), area.y(), area.width(), area.height()), false);
    QWidget form;
    form.setWindowFlags(Qt::FramelessWindowHint);
    form.setGeometry(100, 100, 500, 400);
    KvUiManage::getInstance()->currentForm = &form;
    QCOMPARE(IdentityLogic::isOnMainWindow(area.x(), area.y(), area.width(), area.height()), touches);
}

QTEST_MAIN(TestIdentityLogic)
#include "tst_identitylogic.moc"
