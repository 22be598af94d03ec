#include "TempProgramDir.h"
#include "display/DisplayChunkAssembler.h"
#include "display/DisplayHelper.h"
#include "platform/fake/FakeSerialMonitor.h"

#include <QtTest>

using platform::FakeSerialMonitorHost;
using platform::SerialWriteEvent;

namespace {
SerialWriteEvent write(const std::string& process, const std::string& hex, std::uint32_t ctrl = 4) {
    SerialWriteEvent event;
    event.portName = "COM3";
    event.ctrlCode = ctrl;
    event.processName = process;
    event.hexData = hex;
    event.size = static_cast<std::int32_t>((hex.size() + 1) / 3);
    return event;
}
} // namespace

class TestDisplayMonitor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        auto host = std::make_unique<FakeSerialMonitorHost>();
        m_host = host.get();
        platform::installSerialMonitorHost(std::move(host));
    }
    void init() {
        m_host->loads = true;
        m_host->loadsAfterRegistration = false;
        m_host->registeredFiles.clear();
        DisplayMonitor::setElevationCheck([] { return false; });
    }

    void watchesOnePortAndParsesWrites();
    void emptyPortTouchesNothing();
    void processFilter_data();
    void processFilter();
    void unloadedControlWithoutElevationFails();
    void unloadedControlIsRegisteredWhenElevated();
    void stopEndsWatching();
    void writesSplitAnywhereKeepTheirOrder_data();
    void writesSplitAnywhereKeepTheirOrder();

private:
    FakeSerialMonitorHost* m_host = nullptr;
};

void TestDisplayMonitor::watchesOnePortAndParsesWrites() {
    DisplayHelper helper;
    QStringList raw;
    QStringList amounts;
    helper.rawCallback = [&raw](QString hex, QString port) { raw << port + ":" + hex; };
    helper.amountCallback = [&amounts](DisplayHelper::DisplayType type, QString amount, QString port) {
        amounts << QStringLiteral("%1:%2:%3").arg(port).arg(int(type)).arg(amount);
    };
    QVERIFY(helper.startMonitor("COM3"));
    QCOMPARE(m_host->current()->watchedPorts, std::vector<std::string>{"COM3"});

    m_host->current()->report(write("pos.exe(77)", "1B 73 32"));
    m_host->current()->report(write("pos.exe(77)", "1B 51 41 38 2E 38 0D"));
    m_host->current()->report(write("pos.exe(77)", "1B 51 41 39 0D", 3)); // not a write: ignored
    QTRY_COMPARE(amounts, QStringList{"COM3:1:8.80"});
    QCOMPARE(raw, (QStringList{"COM3:1B 73 32", "COM3:1B 51 41 38 2E 38 0D"}));
}

void TestDisplayMonitor::emptyPortTouchesNothing() {
    DisplayHelper helper;
    QVERIFY(!helper.startMonitor(QString()));
    QVERIFY(m_host->current()->watchedPorts.empty());
}

void TestDisplayMonitor::processFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("process");
    QTest::addColumn<bool>("parsed");
    QTest::newRow("name with pid") << "pos.exe"
                                   << "pos.exe(1234)" << true;
    QTest::newRow("case differs") << "POS.EXE"
                                  << "pos.exe(1234)" << false;
    QTest::newRow("other process") << "pos.exe"
                                   << "notepad.exe(1)" << false;
    QTest::newRow("name without pid") << "pos.exe"
                                      << "pos.exe" << true;
    QTest::newRow("bracket first") << "(x)"
                                   << "(x)" << true;
}

void TestDisplayMonitor::processFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, process);
    QFETCH(bool, parsed);
    DisplayHelper helper;
    int amounts = 0;
    helper.amountCallback = [&amounts](DisplayHelper::DisplayType, QString, QString) { ++amounts; };
    // The filter holds whether or not this machine has serial ports to watch.
    helper.startMonitorAll(filter);
    m_host->current()->report(write(process.toStdString(), "1B 51 41 31 0D"));
    QCoreApplication::processEvents();
    QCOMPARE(amounts, parsed ? 1 : 0);
}

void TestDisplayMonitor::unloadedControlWithoutElevationFails() {
    m_host->loads = false;
    DisplayHelper helper;
    QVERIFY(!helper.startMonitor("COM3"));
    QVERIFY(m_host->registeredFiles.empty());
}

void TestDisplayMonitor::unloadedControlIsRegisteredWhenElevated() {
    TempProgramDir dir;
    m_host->loadsAfterRegistration = true;
    DisplayMonitor::setElevationCheck([] { return true; });
    DisplayHelper helper;
    const int created = m_host->controlsCreated;
    QVERIFY(helper.startMonitor("COM4"));
    QCOMPARE(m_host->registeredFiles,
             std::vector<std::string>{(dir.path() + "/CommMonitorX.ocx").toStdString()});
    QCOMPARE(m_host->controlsCreated, created + 1); // created again after registering
    QCOMPARE(m_host->current()->watchedPorts, std::vector<std::string>{"COM4"});
}

void TestDisplayMonitor::stopEndsWatching() {
    auto* helper = new DisplayHelper;
    QVERIFY(helper->startMonitor("COM3"));
    auto* control = m_host->current();
    QVERIFY(helper->stopMonitor());
    QVERIFY(control->watchedPorts.empty());
    delete helper; // lets the control go
    QVERIFY(m_host->current() == nullptr);
}

void TestDisplayMonitor::writesSplitAnywhereKeepTheirOrder_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("clear then line") << QByteArray::fromHex("0C1B514131322E35300D")
                                     << QStringList{"COM3:5:0.00", "COM3:0:12.50"};
    QTest::newRow("line then clear") << QByteArray::fromHex("1B514131322E35300C")
                                     << QStringList{"COM3:0:12.50", "COM3:5:0.00"};
    QTest::newRow("lamp, line, clear")
        << QByteArray::fromHex("1B73321B514131322E35300D0C") << QStringList{"COM3:1:12.50", "COM3:5:0.00"};
}

// The control reports each write of the POS as it was made; a POS that writes a clear and a digit
// line in two writes, cut anywhere, still shows them once each and in the order written.
void TestDisplayMonitor::writesSplitAnywhereKeepTheirOrder() {
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, expected);
    for (int cut = 1; cut < stream.size(); ++cut) {
        DisplayHelper helper;
        QStringList amounts;
        helper.amountCallback = [&amounts](DisplayHelper::DisplayType type, QString amount, QString port) {
            amounts << QStringLiteral("%1:%2:%3").arg(port).arg(int(type)).arg(amount);
        };
        QVERIFY(helper.startMonitor("COM3"));
        for (const QByteArray& part : {stream.left(cut), stream.mid(cut)}) {
            const QByteArray hex = part.toHex(' ').toUpper();
            m_host->current()->report(write("pos.exe(77)", hex.toStdString()));
        }
        QTRY_COMPARE(amounts.size(), expected.size());
        QTest::qWait(DisplayChunkAssembler::kDefaultQuietMs * 2);
        QVERIFY2(amounts == expected, qPrintable(QString::number(cut) + ": " + amounts.join(' ')));
    }
}

QTEST_GUILESS_MAIN(TestDisplayMonitor)
#include "tst_displaymonitor.moc"
