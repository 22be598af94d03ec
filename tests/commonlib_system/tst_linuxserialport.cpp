// The Linux serial ports against pseudo-terminal pairs (the test holds the master end) and a
// made-up sysfs tty folder.
#include "PtyPair.h"
#include "TerminalLine.h"
#include "platform/SerialPort.h"
#include "platform/linux/LinuxSerialPort.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

using platform::SerialErrorKind;

Q_DECLARE_METATYPE(SerialErrorKind)

namespace {

std::string pathOf(const PtyPair& pty) {
    return pty.slavePath.toStdString();
}

TerminalLine lineOf(const PtyPair& pty) {
    return terminalLineOf(pty.master);
}

} // namespace

class TestLinuxSerialPort : public QObject {
    Q_OBJECT
private slots:
    void refusesWhatIsNoSerialPort_data();
    void refusesWhatIsNoSerialPort();
    void refusesTheTerminalAndConsoles_data();
    void refusesTheTerminalAndConsoles();
    void setsTheLine();
    void writesAndReadsBothWays();
    void isNotSharedWhileOpen();
    void interruptEndsAWaitingRead();
    void readReportsAPortThatWentAway();
    void listsPortsWithADeviceBehindThem();
};

void TestLinuxSerialPort::refusesWhatIsNoSerialPort_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<SerialErrorKind>("kind");
    QTest::newRow("empty") << "" << SerialErrorKind::Refused;
    QTest::newRow("a file") << "/etc/hostname" << SerialErrorKind::Refused;
    QTest::newRow("a file through /dev") << "/dev/../etc/hostname" << SerialErrorKind::Refused;
    QTest::newRow("a relative path") << "../dev/ttyS0" << SerialErrorKind::Refused;
    QTest::newRow("null device") << "null" << SerialErrorKind::Refused;
    QTest::newRow("pty multiplexer") << "/dev/pts/ptmx" << SerialErrorKind::Refused;
    QTest::newRow("missing device") << "/dev/pelto-no-such-port" << SerialErrorKind::NotFound;
    QTest::newRow("windows name") << "COM9" << SerialErrorKind::NotFound;
    QTest::newRow("missing tty") << "ttyUSB97" << SerialErrorKind::NotFound;
}

void TestLinuxSerialPort::refusesWhatIsNoSerialPort() {
    QFETCH(QString, name);
    QFETCH(SerialErrorKind, kind);
    const platform::SerialOpenResult opened =
        platform::createNativeSerialPorts()->open(name.toStdString(), {});
    QVERIFY(!opened.connection);
    QCOMPARE(opened.error.kind, kind);
    QVERIFY(!opened.error.message.empty());
}

void TestLinuxSerialPort::refusesTheTerminalAndConsoles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("device");
    QTest::newRow("controlling terminal") << "tty"
                                          << "/dev/tty";
    QTest::newRow("controlling terminal by path") << "/dev/tty"
                                                  << "/dev/tty";
    QTest::newRow("current virtual console") << "tty0"
                                             << "/dev/tty0";
    QTest::newRow("virtual console") << "tty12"
                                     << "/dev/tty12";
}

// Opening either would set the program's own terminal, or a console, raw; the name alone is
// checked, nothing is opened.
void TestLinuxSerialPort::refusesTheTerminalAndConsoles() {
    QFETCH(QString, name);
    QFETCH(QString, device);
    if (!QFile::exists(device))
        QSKIP("this system has no such device");
    platform::SerialError error;
    QCOMPARE(QString::fromStdString(platform::serialDevicePath(name.toStdString(), error)), QString());
    QCOMPARE(error.kind, SerialErrorKind::Refused);
}

void TestLinuxSerialPort::setsTheLine() {
    PtyPair pty;
    QVERIFY(pty.open());
    auto ports = platform::createNativeSerialPorts();
    {
        platform::SerialSettings settings;
        settings.baudRate = 19200;
        settings.stopBits = platform::SerialStopBits::Two;
        const platform::SerialOpenResult opened = ports->open(pathOf(pty), settings);
        QVERIFY2(opened.connection, opened.error.message.c_str());
        const TerminalLine line = lineOf(pty);
        QCOMPARE(line.outputSpeed, 19200u);
        QVERIFY(line.cflag & CSTOPB);
        QVERIFY(!(line.cflag & CRTSCTS));
        QVERIFY(!(line.iflag & (IXON | IXOFF)));
        QVERIFY(!(line.lflag & (ICANON | ECHO)));
    }
    {
        // A rate the settings page offers that termios has no constant for.
        platform::SerialSettings settings;
        settings.baudRate = 14400;
        const platform::SerialOpenResult opened = ports->open(pathOf(pty), settings);
        QVERIFY2(opened.connection, opened.error.message.c_str());
        QCOMPARE(lineOf(pty).outputSpeed, 14400u);
        QVERIFY(!(lineOf(pty).cflag & CSTOPB));
    }
    // Out of range, or not possible here: refused before a byte could be written.
    for (const auto& change : std::vector<std::function<void(platform::SerialSettings&)>>{
             [](platform::SerialSettings& s) { s.baudRate = 0; },
             [](platform::SerialSettings& s) { s.baudRate = -9600; },
             [](platform::SerialSettings& s) { s.dataBits = 9; },
             [](platform::SerialSettings& s) { s.dataBits = 4; },
             [](platform::SerialSettings& s) { s.stopBits = platform::SerialStopBits::OneAndHalf; }}) {
        platform::SerialSettings settings;
        change(settings);
        const platform::SerialOpenResult opened = ports->open(pathOf(pty), settings);
        QVERIFY(!opened.connection);
        QCOMPARE(opened.error.kind, SerialErrorKind::BadSettings);
    }
    // A refused open leaves the port free.
    QVERIFY(ports->open(pathOf(pty), {}).connection);
}

void TestLinuxSerialPort::writesAndReadsBothWays() {
    PtyPair pty;
    QVERIFY(pty.open());
    platform::SerialOpenResult opened = platform::createNativeSerialPorts()->open(pathOf(pty), {});
    QVERIFY(opened.connection);
    platform::SerialConnection& port = *opened.connection;

    // Nothing there: the read waits its time and ends empty, without an error.
    std::string got;
    QElapsedTimer timer;
    timer.start();
    const platform::SerialTransfer idle = port.read(got, 64, 100);
    QVERIFY(!idle.error.failed());
    QCOMPARE(idle.bytes, 0u);
    QVERIFY(timer.elapsed() >= 90);

    // Every byte value, unchanged in both directions (the line is raw).
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(char(b));
    const platform::SerialTransfer sent = port.write(everyByte.toStdString(), 5000);
    QVERIFY(!sent.error.failed());
    QCOMPARE(sent.bytes, 256u);
    QByteArray atMaster;
    QTRY_COMPARE((atMaster += pty.readAvailable()), everyByte);

    QVERIFY(pty.writeAll(everyByte));
    while (got.size() < 256) {
        const platform::SerialTransfer read = port.read(got, 1000, 2000);
        QVERIFY(!read.error.failed());
        QVERIFY(read.bytes > 0);
    }
    QCOMPARE(QByteArray::fromStdString(got), everyByte);

    // No one reads the master: a large write fills the terminal and ends at its time-out with
    // the count the port took.
    const std::string large(1 << 20, 'x');
    const platform::SerialTransfer stuck = port.write(large, 100);
    QCOMPARE(stuck.error.kind, SerialErrorKind::TimedOut);
    QVERIFY(stuck.bytes > 0 && stuck.bytes < large.size());
}

void TestLinuxSerialPort::isNotSharedWhileOpen() {
    PtyPair pty;
    QVERIFY(pty.open());
    auto ports = platform::createNativeSerialPorts();
    platform::SerialOpenResult first = ports->open(pathOf(pty), {});
    QVERIFY(first.connection);
    const platform::SerialOpenResult second = ports->open(pathOf(pty), {});
    QVERIFY(!second.connection);
    QCOMPARE(second.error.kind, SerialErrorKind::Denied);
    first.connection.reset();
    QVERIFY(ports->open(pathOf(pty), {}).connection);
}

void TestLinuxSerialPort::interruptEndsAWaitingRead() {
    PtyPair pty;
    QVERIFY(pty.open());
    platform::SerialOpenResult opened = platform::createNativeSerialPorts()->open(pathOf(pty), {});
    QVERIFY(opened.connection);
    std::atomic<int> kind{-1};
    std::thread reader([&] {
        std::string ignored;
        kind = int(opened.connection->read(ignored, 64, -1).error.kind);
    });
    opened.connection->interrupt();
    reader.join();
    QCOMPARE(kind.load(), int(SerialErrorKind::Interrupted));
    // And every later read and write.
    std::string ignored;
    QCOMPARE(opened.connection->read(ignored, 64, 1000).error.kind, SerialErrorKind::Interrupted);
    QCOMPARE(opened.connection->write("x", 1000).error.kind, SerialErrorKind::Interrupted);
}

void TestLinuxSerialPort::readReportsAPortThatWentAway() {
    PtyPair pty;
    QVERIFY(pty.open());
    platform::SerialOpenResult opened = platform::createNativeSerialPorts()->open(pathOf(pty), {});
    QVERIFY(opened.connection);
    ::close(pty.slave);
    pty.slave = -1;
    ::close(pty.master);
    pty.master = -1;
    std::string ignored;
    const platform::SerialTransfer read = opened.connection->read(ignored, 64, 2000);
    QCOMPARE(read.error.kind, SerialErrorKind::Io);
    QCOMPARE(opened.connection->write("x", 1000).error.kind, SerialErrorKind::Io);
}

void TestLinuxSerialPort::listsPortsWithADeviceBehindThem() {
    QTemporaryDir sys;
    QVERIFY(sys.isValid());
    const auto make = [&](const QString& name, const char* type, bool device) {
        QDir(sys.path()).mkpath(name + (device ? "/device" : ""));
        if (type) {
            QFile file(sys.path() + "/" + name + "/type");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(type);
        }
    };
    make("ttyS0", "4\n", true);
    make("ttyS1", "0\n", true); // reserved without a UART
    make("ttyS10", "4\n", true);
    make("ttyS2", "4\n", true);
    make("ttyUSB0", nullptr, true);
    make("ttyACM1", nullptr, true);
    make("tty0", nullptr, false); // a virtual terminal
    make("ptmx", nullptr, false);
    const std::vector<std::string> names =
        platform::createLinuxSerialPorts(sys.path().toStdString())->portNames();
    const std::vector<std::string> expected = {"ttyACM1", "ttyS0", "ttyS2", "ttyS10", "ttyUSB0"};
    QCOMPARE(names, expected);
    QVERIFY(platform::createLinuxSerialPorts(sys.path().toStdString() + "/none")->portNames().empty());
}

QTEST_GUILESS_MAIN(TestLinuxSerialPort)
#include "tst_linuxserialport.moc"
