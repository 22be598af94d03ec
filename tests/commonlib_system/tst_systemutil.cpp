// SystemUtil and WindowsApiUtil against the platform layer's fakes.
#include "SystemUtil.h"
#include "WindowsApiUtil.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeSystem.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

using platform::FakeDesktop;
using platform::FakeSystem;

Q_DECLARE_METATYPE(std::vector<platform::NetworkAdapter>)

class TestSystemUtil : public QObject {
    Q_OBJECT
private slots:
    void init();

    void deviceCode_data();
    void deviceCode();
    void cpuIdFormatsEdxThenEax();
    void cpuidOutputs();

    void findProcess_data();
    void findProcess();
    void findProcessOfTheSameAccountOnly();
    void findProcessUnreadableList();
    void killProcess_data();
    void killProcess();
    void elevation();
    void autoStartEntryNamedAfterApplication();
    void wmicQueryOutput_data();
    void wmicQueryOutput();

    void foregroundThroughDesktop();
    void refusedForegroundFallsBackToActivate();
    void foregroundOfOwnWindowWithoutDesktop();
    void hideInTaskbarStyles();
    void topMostKeepsVisibilityAndGeometry();
    void dragOfUnmovableWindowFails();
    void aDragStartsOnlyWhileTheSystemHasTheButtonDown_data();
    void aDragStartsOnlyWhileTheSystemHasTheButtonDown();

private:
    FakeSystem* m_system = nullptr;
    FakeDesktop* m_desktop = nullptr;
};

void TestSystemUtil::init() {
    auto system = std::make_unique<FakeSystem>();
    m_system = system.get();
    platform::installSystem(std::move(system));
    auto desktop = std::make_unique<FakeDesktop>();
    m_desktop = desktop.get();
    platform::installDesktop(std::move(desktop));
}

namespace {
platform::NetworkAdapter adapter(const std::string& name, std::vector<std::uint8_t> address, bool up = true,
                                 bool loopback = false) {
    platform::NetworkAdapter a;
    a.name = name;
    a.hardwareAddress = std::move(address);
    a.up = up;
    a.loopback = loopback;
    return a;
}
const std::vector<std::uint8_t> kMac = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
} // namespace

void TestSystemUtil::deviceCode_data() {
    QTest::addColumn<std::vector<platform::NetworkAdapter>>("adapters");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("code");
    // Expected codes: the first 16 of the upper-case MD5 of mac + "BFEBFBFF000906EA" + "%3",
    // computed with md5sum.
    QTest::newRow("first qualifying adapter")
        << std::vector<platform::NetworkAdapter>{adapter("lo", {0, 0, 0, 0, 0, 0}, true, true),
                                                 adapter("eth1", {1, 2, 3, 4, 5, 6}, false),
                                                 adapter("eth0", kMac), adapter("wlan0", {9, 9, 9, 9, 9, 9})}
        << QStringLiteral("001A2B3C4D5E") << QStringLiteral("C7FC83F3F29B4EDB");
    QTest::newRow("vmware in any case skipped")
        << std::vector<platform::NetworkAdapter>{adapter("vmWARE Network Adapter VMnet8", {7, 7, 7, 7, 7, 7}),
                                                 adapter("eth0", kMac)}
        << QStringLiteral("001A2B3C4D5E") << QStringLiteral("C7FC83F3F29B4EDB");
    QTest::newRow("only vmware: empty mac, code still 16")
        << std::vector<platform::NetworkAdapter>{adapter("VMware Virtual Ethernet", {7, 7, 7, 7, 7, 7})}
        << QString() << QStringLiteral("BA24D2346896E81B");
    QTest::newRow("first qualifying has no address")
        << std::vector<platform::NetworkAdapter>{adapter("tun0", {}), adapter("eth0", kMac)} << QString()
        << QStringLiteral("BA24D2346896E81B");
    QTest::newRow("no adapters") << std::vector<platform::NetworkAdapter>{} << QString()
                                 << QStringLiteral("BA24D2346896E81B");
}

void TestSystemUtil::deviceCode() {
    QFETCH(std::vector<platform::NetworkAdapter>, adapters);
    QFETCH(QString, mac);
    QFETCH(QString, code);
    m_system->adapters = adapters;
    platform::CpuIdRegisters leaf1;
    leaf1.eax = 0x000906EA;
    leaf1.edx = 0xBFEBFBFF;
    leaf1.ebx = 0x12345678; // not part of the signature
    m_system->cpuidLeaves[1] = leaf1;
    QCOMPARE(SystemUtil::get_mac(), mac);
    QCOMPARE(SystemUtil::getDeviceCode(), code);
    QCOMPARE(SystemUtil::getDeviceCode(), code);
}

void TestSystemUtil::cpuIdFormatsEdxThenEax() {
    platform::CpuIdRegisters leaf1;
    leaf1.eax = 0x6a;
    leaf1.edx = 0xf;
    m_system->cpuidLeaves[1] = leaf1;
    QCOMPARE(SystemUtil::get_cpuId(), QStringLiteral("0000000F0000006A"));
    m_system->cpuidAvailable = false;
    QCOMPARE(SystemUtil::get_cpuId(), QStringLiteral("0000000000000000"));
}

void TestSystemUtil::cpuidOutputs() {
    platform::CpuIdRegisters leaf;
    leaf.eax = 1;
    leaf.ebx = 2;
    leaf.ecx = 3;
    leaf.edx = 4;
    m_system->cpuidLeaves[7] = leaf;
    unsigned int out[4] = {9, 9, 9, 9};
    SystemUtil::getcpuidex(out, 7, 0);
    QCOMPARE(QVector<unsigned int>({out[0], out[1], out[2], out[3]}), QVector<unsigned int>({1, 2, 3, 4}));
    SystemUtil::getcpuid(out, 8);
    QCOMPARE(QVector<unsigned int>({out[0], out[1], out[2], out[3]}), QVector<unsigned int>({0, 0, 0, 0}));
    SystemUtil::getcpuidex(nullptr, 7, 0); // does nothing
    SystemUtil::getcpuid(nullptr, 7);
}

void TestSystemUtil::findProcess_data() {
    QTest::addColumn<QStringList>("paths"); // processes 2, 3, ... in list order
    QTest::addColumn<qint64>("found");
    // This process is 1000 at /opt/pelto/PeltoDesk and always in the list first.
    QTest::newRow("none") << QStringList{QStringLiteral("/usr/bin/bash")} << qint64(0);
    QTest::newRow("same executable") << QStringList{QStringLiteral("/usr/bin/bash"),
                                                    QStringLiteral("/opt/pelto/PeltoDesk")}
                                     << qint64(3);
    QTest::newRow("first match wins")
        << QStringList{QStringLiteral("/opt/pelto/PeltoDesk"), QStringLiteral("/opt/pelto/PeltoDesk")}
        << qint64(2);
    QTest::newRow("same name elsewhere is another program")
        << QStringList{QStringLiteral("/home/x/PeltoDesk"), QStringLiteral("/tmp/opt/pelto/PeltoDesk")}
        << qint64(0);
    QTest::newRow("name in other case") << QStringList{QStringLiteral("/opt/pelto/PELTODESK")} << qint64(0);
    QTest::newRow("path unknown") << QStringList{QString()} << qint64(0);
    QTest::newRow("same file, unclean path")
        << QStringList{QStringLiteral("/opt/pelto/./PeltoDesk")} << qint64(2);
}

void TestSystemUtil::findProcess() {
    QFETCH(QStringList, paths);
    QFETCH(qint64, found);
    m_system->addProcess(1000, "/opt/pelto/PeltoDesk");
    std::int64_t pid = 2;
    for (const QString& path : paths)
        m_system->addProcess(pid++, path.toStdString());
    QCOMPARE(SystemUtil::FindProcess(), found);
}

void TestSystemUtil::findProcessOfTheSameAccountOnly() {
    // Another account's instance of the same file is its own session's program.
    m_system->addProcess(1000, "/opt/pelto/PeltoDesk", "500");
    m_system->addProcess(7, "/opt/pelto/PeltoDesk", "501");
    m_system->addProcess(8, "/opt/pelto/PeltoDesk", "");
    QCOMPARE(SystemUtil::FindProcess(), qint64(0));
    m_system->addProcess(9, "/opt/pelto/PeltoDesk", "500");
    QCOMPARE(SystemUtil::FindProcess(), qint64(9));
    // This process's own account unknown: nothing is ended.
    m_system->processList.front().owner.clear();
    QCOMPARE(SystemUtil::FindProcess(), qint64(0));
}

void TestSystemUtil::findProcessUnreadableList() {
    m_system->addProcess(5, "/opt/pelto/PeltoDesk");
    m_system->processListReadable = false;
    QCOMPARE(SystemUtil::FindProcess(), qint64(0));
    m_system->processListReadable = true;
    m_system->ownPath.clear();
    QCOMPARE(SystemUtil::FindProcess(), qint64(0));
}

void TestSystemUtil::killProcess_data() {
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<bool>("asked");
    QTest::newRow("zero runs nothing") << qint64(0) << false;
    QTest::newRow("negative runs nothing") << qint64(-1) << false;
    QTest::newRow("other process") << qint64(42) << true;
    QTest::newRow("itself, as the exit does") << qint64(1000) << true;
}

void TestSystemUtil::killProcess() {
    QFETCH(qint64, pid);
    QFETCH(bool, asked);
    m_system->addProcess(42, "/usr/bin/other");
    m_system->addProcess(1000, "/opt/pelto/PeltoDesk");
    QCOMPARE(SystemUtil::killProcess(pid), asked);
    QCOMPARE(m_system->endedPids.size(), asked ? std::size_t(1) : std::size_t(0));
    if (asked)
        QCOMPARE(qint64(m_system->endedPids.front()), pid);
    QVERIFY(m_system->commands.empty()); // no command line is ever built
}

void TestSystemUtil::elevation() {
    QVERIFY(!SystemUtil::IsRunasAdmin());
    m_system->elevated = true;
    QVERIFY(SystemUtil::IsRunasAdmin());
}

void TestSystemUtil::autoStartEntryNamedAfterApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("PeltoDesk"));
    QVERIFY(SystemUtil::setAutoStart(false)); // nothing there: nothing changes
    QVERIFY(m_system->autoStartEntries.empty());
    QVERIFY(SystemUtil::setAutoStart(true));
    QCOMPARE(m_system->autoStartEntries.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(m_system->autoStartEntries["PeltoDesk"]),
             QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
    QVERIFY(SystemUtil::setAutoStart(false));
    QVERIFY(m_system->autoStartEntries.empty());
    m_system->autoStartWritable = false;
    QVERIFY(!SystemUtil::setAutoStart(true));
}

void TestSystemUtil::wmicQueryOutput_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("argv");
    QTest::addColumn<QString>("value");
    QTest::newRow("header line removed")
        << QStringLiteral("wmic bios get serialnumber")
        << QByteArray("SerialNumber  \r\r\nPF1ABC23  \r\r\n\r\r\n")
        << QStringList{"wmic", "bios", "get", "serialnumber"} << QStringLiteral("PF1ABC23");
    QTest::newRow("quoted argument stays one")
        << QStringLiteral("tool \"a b\" Name") << QByteArray("Name\n x   y \n")
        << QStringList{"tool", "a b", "Name"} << QStringLiteral("x y");
    QTest::newRow("no output") << QStringLiteral("wmic cpu get processorid") << QByteArray()
                               << QStringList{"wmic", "cpu", "get", "processorid"} << QString();
}

void TestSystemUtil::wmicQueryOutput() {
    QFETCH(QString, command);
    QFETCH(QByteArray, output);
    QFETCH(QStringList, argv);
    QFETCH(QString, value);
    m_system->nextCommandResult.started = true;
    m_system->nextCommandResult.finished = true;
    m_system->nextCommandResult.standardOutput = output.toStdString();
    QCOMPARE(SystemUtil::getWMIC(command), value);
    QCOMPARE(m_system->commands.size(), std::size_t(1));
    QStringList asked;
    for (const std::string& arg : m_system->commands.front())
        asked << QString::fromStdString(arg);
    QCOMPARE(asked, argv);
    QCOMPARE(m_system->commandTimeouts.front(), 30000);
}

void TestSystemUtil::foregroundThroughDesktop() {
    platform::FakeWindow pos;
    pos.className = "TPosMainForm";
    pos.processId = 4321;
    const platform::WindowHandle handle = m_desktop->addWindow(pos);
    m_desktop->foreground = handle;
    QCOMPARE(WindowsApiUtil::foregroundWindow(), WId(handle));
    QCOMPARE(WindowsApiUtil::windowProcessId(handle), qint64(4321));

    platform::FakeWindow other;
    const platform::WindowHandle second = m_desktop->addWindow(other);
    WindowsApiUtil::setForegroundWindow(WId(second));
    QCOMPARE(m_desktop->foreground, second);
    QCOMPARE(m_desktop->calls, std::vector<std::string>{"setForegroundWindow " + std::to_string(second)});
    QVERIFY(!m_desktop->window(second)->topMost);
}

void TestSystemUtil::refusedForegroundFallsBackToActivate() {
    platform::FakeWindow minimized;
    minimized.minimized = true;
    const platform::WindowHandle handle = m_desktop->addWindow(minimized);
    m_desktop->refuseSetForeground = true;
    WindowsApiUtil::setForegroundWindow(WId(handle));
    const std::vector<std::string> expected{"setForegroundWindow " + std::to_string(handle),
                                            "forceForegroundWindow " + std::to_string(handle)};
    QCOMPARE(m_desktop->calls, expected);
    QCOMPARE(m_desktop->foreground, handle);
    QVERIFY(m_desktop->window(handle)->topMost);
    QVERIFY(!m_desktop->window(handle)->minimized);

    m_desktop->calls.clear();
    WindowsApiUtil::setForegroundWindow(WId(0));
    QVERIFY(m_desktop->calls.empty());
}

void TestSystemUtil::foregroundOfOwnWindowWithoutDesktop() {
    m_desktop->available = false;
    QWidget window;
    window.showMinimized();
    const WId id = window.winId();
    WindowsApiUtil::setForegroundWindow(id);
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(WindowsApiUtil::windowProcessId(id), QCoreApplication::applicationPid());
    QCOMPARE(WindowsApiUtil::windowProcessId(WId(12345)), qint64(0));

    window.hide();
    WindowsApiUtil::ActivateWindow(window.winId());
    QVERIFY(window.isVisible());
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(m_desktop->calls.empty());
    WindowsApiUtil::setForegroundWindow(WId(12345)); // not ours: nothing to do
}

void TestSystemUtil::hideInTaskbarStyles() {
    QWidget toast;
    toast.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    toast.setWindowTitle(QStringLiteral("提示"));
    toast.show();
    WindowsApiUtil::hideInTaskbar(&toast, false);
    QCOMPARE(toast.windowType(), Qt::Tool);
    QVERIFY(toast.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(toast.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(toast.windowFlags() & Qt::WindowDoesNotAcceptFocus));
    QVERIFY(toast.isVisible());
    QVERIFY(toast.windowTitle().isEmpty());

    QWidget menu;
    menu.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    WindowsApiUtil::hideInTaskbar(&menu, true);
    QCOMPARE(menu.windowType(), Qt::SplashScreen);
    QVERIFY(menu.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(menu.testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(!menu.isVisible());
}

void TestSystemUtil::topMostKeepsVisibilityAndGeometry() {
    QWidget floating;
    floating.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    floating.setGeometry(100, 120, 200, 80);
    floating.show();
    QVERIFY(QTest::qWaitForWindowExposed(&floating));
    WindowsApiUtil::setTopMost(&floating);
    QVERIFY(floating.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(floating.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(floating.windowType(), Qt::Tool);
    QVERIFY(floating.isVisible());
    QCOMPARE(floating.geometry(), QRect(100, 120, 200, 80));
    QVERIFY(!floating.testAttribute(Qt::WA_ShowWithoutActivating));
    WindowsApiUtil::setTopMost(&floating); // again, as the timer does: no change
    QVERIFY(floating.isVisible());
    WindowsApiUtil::setTopMost(nullptr);
}

void TestSystemUtil::dragOfUnmovableWindowFails() {
#ifdef Q_OS_WIN
    QSKIP("Windows' window manager moves every shown window: no unmovable window to drag here");
#endif
    QWidget form;
    QVERIFY(!WindowsApiUtil::DrogForm(&form)); // no native window yet
    form.show();
    // The offscreen platform has no window manager to move windows: reported, no crash.
    QVERIFY(!WindowsApiUtil::DrogForm(&form));
    QVERIFY(!WindowsApiUtil::DrogForm(nullptr));
}

// A window's press and move may be older than what the system has taken: a press and its release
// sent together both reached the system before the window took the press, and a system move
// started from that move followed the pointer until the next click (the floating window went
// with the pointer after a click). A move starts a drag only when it went the drag distance from
// the press and the system still has the button down.
void TestSystemUtil::aDragStartsOnlyWhileTheSystemHasTheButtonDown_data() {
    QTest::addColumn<int>("movedBy");
    QTest::addColumn<int>("buttonDown"); // -1: the system cannot tell
    QTest::addColumn<bool>("starts");
    const int far = QApplication::startDragDistance();
    QTest::newRow("held and moved") << far << 1 << true;
    QTest::newRow("held, not moved yet") << far - 1 << 1 << false;
    QTest::newRow("moved, the release already taken") << far * 20 << 0 << false;
    QTest::newRow("moved, nothing known of the button") << far << -1 << true;
}
void TestSystemUtil::aDragStartsOnlyWhileTheSystemHasTheButtonDown() {
    QFETCH(int, movedBy);
    QFETCH(int, buttonDown);
    QFETCH(bool, starts);
    if (buttonDown >= 0)
        m_desktop->primaryDown = buttonDown == 1;
    const QPoint pressedAt(400, 300);
    QCOMPARE(WindowsApiUtil::startsDrag(pressedAt, pressedAt + QPoint(movedBy, 0)), starts);
    QCOMPARE(WindowsApiUtil::startsDrag(pressedAt, pressedAt - QPoint(0, movedBy)), starts);
}

QTEST_MAIN(TestSystemUtil)
#include "tst_systemutil.moc"
