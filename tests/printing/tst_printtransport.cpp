// The printer transports against real local peers: a TCP listener, a pseudo-terminal pair, a
// device folder of files, and the in-memory spooler and parallel ports.
#include "LoadedLibraries.h"
#include "TempProgramDir.h"
#include "ThreadedListener.h"
#include "platform/SerialPort.h"
#include "platform/fake/FakeParallelPort.h"
#include "platform/fake/FakeSpooler.h"
#include "platform/linux/LinuxParallelPort.h"
#include "printer/PrintData.h"
#include "printer/PrinterDevice.h"
#include "printer/PrinterHelper.h"
#include "printer/PrinterTransportSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextCodec>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char kQueue[] = "POS-80";

// A receipt of about size bytes: lines of 100 characters.
QList<PrintData> receiptOf(int size) {
    QList<PrintData> lines;
    for (int i = 0; i * 100 < size; ++i) {
        PrintData line;
        line.setText(QStringLiteral("%1 ").arg(i, 6, 10, QLatin1Char('0')) +
                     QString(93, QLatin1Char('a' + i % 26)));
        lines.append(line);
    }
    return lines;
}

struct Outcome {
    int failures = 0;
    qint64 elapsedMs = 0;
};

Outcome printTo(const PrinterDevice& device, const QList<PrintData>& lines, int copies = 1) {
    Outcome outcome;
    QElapsedTimer timer;
    timer.start();
    PrinterHelper::print(
        device, lines,
        [&outcome](PrinterDevice::PrinterStatus status) {
            if (status == PrinterDevice::StatusError)
                ++outcome.failures;
        },
        copies);
    outcome.elapsedMs = timer.elapsed();
    return outcome;
}

PrinterDevice deviceOf(int type, const std::string& name, int comRate = 9600) {
    PrinterDevice device;
    device.type = type;
    device.name = name;
    device.comRate = comRate;
    return device;
}

// The document the lines make, as the in-memory spooler receives it.
QByteArray documentOf(const QList<PrintData>& lines, int copies = 1) {
    auto spooler = std::make_unique<platform::FakeSpooler>();
    spooler->printers = {kQueue};
    platform::FakeSpooler* fake = spooler.get();
    platform::installSpooler(std::move(spooler));
    printTo(deviceOf(PrinterDevice::TypeWindowsQueue, kQueue), lines, copies);
    return fake->jobs.empty() ? QByteArray() : QByteArray::fromStdString(fake->jobs.back().data);
}

// A listener on a free loopback port, in a thread of its own: it takes one connection and reads
// until the peer closes, or, with a limit, reads that much and then drops the connection unread.
// A slow sink reads at most chunk bytes every pauseMs.
class TcpSink {
public:
    explicit TcpSink(qint64 closeAfter = -1, int pauseMs = 0, qint64 chunk = 0) {
        std::atomic<quint16> port{0};
        m_thread.reset(QThread::create([this, closeAfter, pauseMs, chunk, &port] {
            QTcpServer server;
            if (!server.listen(QHostAddress::LocalHost, 0)) {
                port = 1;
                return;
            }
            port = server.serverPort();
            if (!waitForPrinter(server))
                return;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            m_connectedAt = std::chrono::steady_clock::now().time_since_epoch().count();
            if (pauseMs > 0)
                socket->setReadBufferSize(chunk); // what is not read stays with the sender
            for (;;) {
                qint64 want = closeAfter >= 0 ? closeAfter - m_received.size() : socket->bytesAvailable();
                if (pauseMs > 0) {
                    if (m_stop)
                        return;
                    QThread::msleep(static_cast<unsigned long>(pauseMs));
                    want = chunk;
                    if (socket->state() != QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0)
                        return;
                }
                m_received += socket->read(want);
                if (closeAfter >= 0 && m_received.size() >= closeAfter) {
                    socket->abort();
                    return;
                }
                if (!socket->waitForReadyRead(10000)) {
                    m_received += socket->readAll();
                    return;
                }
            }
        }));
        m_thread->start();
        while (port == 0)
            QThread::msleep(1);
        m_port = port;
    }
    ~TcpSink() {
        m_printed = true;
        m_thread->wait();
    }

    quint16 port() const { return m_port; }
    // A slow sink stops reading.
    void stop() { m_stop = true; }
    // What the sink took in, once the printing is over.
    QByteArray received() {
        m_printed = true;
        m_thread->wait();
        return m_received;
    }
    // Milliseconds since the printer's connection was taken; -1 before it was.
    qint64 msSinceConnected() const {
        const auto at = m_connectedAt.load();
        if (at < 0)
            return -1;
        const std::chrono::steady_clock::duration since =
            std::chrono::steady_clock::now().time_since_epoch() - std::chrono::steady_clock::duration(at);
        return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    }

private:
    // The printer's connection, however long building the document takes on a loaded machine;
    // none once the printing is over and no connection is waiting.
    bool waitForPrinter(QTcpServer& server) {
        while (!server.waitForNewConnection(100)) {
            if (m_printed)
                return server.waitForNewConnection(0);
        }
        return true;
    }

    std::unique_ptr<QThread> m_thread;
    quint16 m_port = 0;
    QByteArray m_received;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_printed{false};
    std::atomic<std::chrono::steady_clock::rep> m_connectedAt{-1};
};

// A pseudo-terminal pair: the printer program writes to the slave, the test reads the master.
class PtyPair {
public:
    PtyPair() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(::ptsname(m_master));
    }
    ~PtyPair() {
        if (m_reader)
            m_reader->wait();
        if (m_master >= 0)
            ::close(m_master);
    }
    bool isValid() const { return !m_slave.isEmpty(); }
    QString slavePath() const { return m_slave; }

    // Starts reading expected bytes in a thread of its own after waiting delayMs.
    void startReading(int expected, int delayMs = 0) {
        m_reader.reset(QThread::create([this, expected, delayMs] {
            QThread::msleep(static_cast<unsigned long>(delayMs));
            QElapsedTimer timer;
            timer.start();
            char buffer[4096];
            while (m_data.size() < expected && timer.elapsed() < 20000) {
                pollfd pfd{m_master, POLLIN, 0};
                if (::poll(&pfd, 1, 100) <= 0 || !(pfd.revents & POLLIN))
                    continue;
                const ssize_t n = ::read(m_master, buffer, sizeof buffer);
                if (n <= 0)
                    continue;
                if (m_speed == 0) {
                    termios tio{};
                    if (::tcgetattr(m_master, &tio) == 0)
                        m_speed = ::cfgetospeed(&tio);
                }
                m_data.append(buffer, static_cast<int>(n));
            }
        }));
        m_reader->start();
    }
    QByteArray data() {
        m_reader->wait();
        return m_data;
    }
    // The output speed of the line as the first data arrived.
    speed_t speed() const { return m_speed; }

private:
    int m_master = -1;
    QString m_slave;
    std::unique_ptr<QThread> m_reader;
    QByteArray m_data;
    speed_t m_speed = 0;
};

} // namespace

// A print server that takes each connection and closes it at once, on its own thread (the
// spooler's calls block the test's), counting the connections.
class ClosingServer : public ThreadedListener {
public:
    ~ClosingServer() override {
        m_stop = true;
        wait();
    }

    int connections() const { return m_connections; }

protected:
    void serve(QTcpServer& server) override {
        while (!m_stop) {
            if (!server.waitForNewConnection(20))
                continue;
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++m_connections;
                socket->abort();
                delete socket;
            }
        }
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
};

class TestPrintTransport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void networkDeliversLongReceiptWhole();
    void networkListenerClosingEarlyFails();
    void networkRefusedOrUnreachableFails();
    void networkHostNameIsNotLookedUp();
    void networkSlowReaderIsBoundedByTheTimeOut();

    void spoolerReceivesRawJob();
    void spoolerFailures();
    void nativeSpoolerRefusesUnknownQueue();

    void parallelPortWritesWholeDocument();
    void parallelPortRefusesOtherNames_data();
    void parallelPortRefusesOtherNames();
    void parallelDeviceMapping_data();
    void parallelDeviceMapping();
    void linuxParallelPortWritesDeviceFile();

    void serialWritesThroughPty();
    void serialLongJobOutlastsPlainTimeout();
    void serialMissingOrHeldPortFails();

private:
    std::unique_ptr<TempProgramDir> m_programDir;
};

void TestPrintTransport::init() {
    m_programDir = std::make_unique<TempProgramDir>();
    QVERIFY(m_programDir->isValid());
}

void TestPrintTransport::cleanup() {
    PrinterTransportSettings::setNetworkPortForTesting(0);
    PrinterTransportSettings::setWriteTimeoutForTesting(0);
    platform::installSpooler(std::make_unique<platform::FakeSpooler>());
    platform::installParallelPort(std::make_unique<platform::FakeParallelPort>());
    m_programDir.reset();
}

void TestPrintTransport::networkDeliversLongReceiptWhole() {
    const QList<PrintData> lines = receiptOf(64 * 1024);
    const QByteArray expected = documentOf(lines, 2);
    QVERIFY(expected.size() > 2 * 64 * 1024);

    TcpSink sink;
    PrinterTransportSettings::setNetworkPortForTesting(sink.port());
    const Outcome outcome = printTo(deviceOf(PrinterDevice::TypeNetwork, "127.0.0.1"), lines, 2);
    QCOMPARE(outcome.failures, 0);
    const QByteArray received = sink.received();
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
}

void TestPrintTransport::networkListenerClosingEarlyFails() {
    // Far more than the socket buffers of both ends hold, so most of it is still to be written
    // when the listener drops the connection.
    const QList<PrintData> lines = receiptOf(16 * 1024 * 1024);
    TcpSink sink(1000);
    PrinterTransportSettings::setNetworkPortForTesting(sink.port());
    const Outcome outcome = printTo(deviceOf(PrinterDevice::TypeNetwork, "127.0.0.1"), lines);
    QCOMPARE(outcome.failures, 1);
    QCOMPARE(sink.received().size(), 1000);
}

void TestPrintTransport::networkRefusedOrUnreachableFails() {
    quint16 freePort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        freePort = probe.serverPort();
    }
    PrinterTransportSettings::setNetworkPortForTesting(freePort);
    Outcome outcome = printTo(deviceOf(PrinterDevice::TypeNetwork, "127.0.0.1"), receiptOf(100));
    QCOMPARE(outcome.failures, 1);
    QVERIFY(outcome.elapsedMs < PrinterTransportSettings::DefaultWriteTimeoutMs);

    // An address where nothing answers fails no later than the write time-out.
    PrinterTransportSettings::setWriteTimeoutForTesting(300);
    outcome = printTo(deviceOf(PrinterDevice::TypeNetwork, "192.0.2.1"), receiptOf(100));
    QCOMPARE(outcome.failures, 1);
    QVERIFY2(outcome.elapsedMs < 2000, qPrintable(QString::number(outcome.elapsedMs)));
}

void TestPrintTransport::networkHostNameIsNotLookedUp() {
    TcpSink sink;
    PrinterTransportSettings::setNetworkPortForTesting(sink.port());
    for (const char* name : {"localhost", "", "127.0.0.1:9100"})
        QCOMPARE(printTo(deviceOf(PrinterDevice::TypeNetwork, name), receiptOf(100)).failures, 1);
    // Let the listener go.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, sink.port());
    QVERIFY(socket.waitForConnected(3000));
    socket.disconnectFromHost();
    QVERIFY(sink.received().isEmpty());
}

// A printer that keeps taking a little now and then (16 KB every 50 ms: a 16 MB job would take it
// some 50 s) never holds the caller much longer than the time-out in all. Timed from the printer's
// connection: the document is made before it is sent, and how long that takes is the machine's.
// The bound is far below the printer's 50 s and far above the time-out: a machine under heavy load
// took 3.6 s to let the caller go.
void TestPrintTransport::networkSlowReaderIsBoundedByTheTimeOut() {
    const QList<PrintData> lines = receiptOf(16 * 1024 * 1024);
    constexpr int kTimeoutMs = 300;
    constexpr int kBoundMs = 15000;
    PrinterTransportSettings::setWriteTimeoutForTesting(kTimeoutMs);
    TcpSink sink(-1, 50, 16 * 1024);
    PrinterTransportSettings::setNetworkPortForTesting(sink.port());
    const Outcome outcome = printTo(deviceOf(PrinterDevice::TypeNetwork, "127.0.0.1"), lines);
    // Not taken yet (a starved sink thread): the caller was let go before the printer read at all.
    const qint64 sendingMs = std::max<qint64>(0, sink.msSinceConnected());
    QCOMPARE(outcome.failures, 1);
    QVERIFY2(sendingMs < kBoundMs, qPrintable(QStringLiteral("%1 ms after the connection, %2 ms in all")
                                                  .arg(sendingMs)
                                                  .arg(outcome.elapsedMs)));
    sink.stop();
    QVERIFY(sink.received().size() < 8 * 1024 * 1024);
}

void TestPrintTransport::spoolerReceivesRawJob() {
    const QList<PrintData> lines = receiptOf(2000);
    const QByteArray expected = documentOf(lines);

    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    const QString queue = QStringLiteral("前台打印机");
    auto spooler = std::make_unique<platform::FakeSpooler>();
    spooler->printers = {queue.toStdString()};
    platform::FakeSpooler* fake = spooler.get();
    platform::installSpooler(std::move(spooler));

    QCOMPARE(printTo(deviceOf(PrinterDevice::TypeWindowsQueue, gbk->fromUnicode(queue).toStdString()), lines)
                 .failures,
             0);
    QCOMPARE(fake->jobs.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(fake->jobs[0].printerName), queue);
    QCOMPARE(fake->jobs[0].documentName, std::string("My Document"));
    QVERIFY(QByteArray::fromStdString(fake->jobs[0].data) == expected);
}

void TestPrintTransport::spoolerFailures() {
    auto spooler = std::make_unique<platform::FakeSpooler>();
    spooler->printers = {kQueue};
    platform::FakeSpooler* fake = spooler.get();
    platform::installSpooler(std::move(spooler));
    const PrinterDevice device = deviceOf(PrinterDevice::TypeWindowsQueue, kQueue);

    // The job is started and ended, but the spooler took fewer bytes than offered.
    fake->acceptLimit = 100;
    QCOMPARE(printTo(device, receiptOf(1000)).failures, 1);
    QCOMPARE(fake->jobs.size(), std::size_t(1));

    fake->acceptLimit = std::numeric_limits<std::size_t>::max();
    fake->failWrites = true;
    QCOMPARE(printTo(device, receiptOf(1000)).failures, 1);

    fake->failWrites = false;
    QCOMPARE(printTo(deviceOf(PrinterDevice::TypeWindowsQueue, "Not installed"), receiptOf(10)).failures, 1);
    QCOMPARE(fake->jobs.size(), std::size_t(2));
}

// The native spooler against a stand-in print server that drops every connection: CUPS, opened
// only now, is asked for each operation, and each fails cleanly.
void TestPrintTransport::nativeSpoolerRefusesUnknownQueue() {
    ClosingServer server;
    QVERIFY(server.startListening());
    qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(server.port()));
    QVERIFY2(!loaded::library(QStringLiteral("libcups.so")), "CUPS was loaded before the spooler was asked");
    platform::installSpooler(platform::createNativeSpooler());

    QVERIFY(!platform::spooler().canOpenPrinter("pelto-no-such-queue"));
    QVERIFY(loaded::library(QStringLiteral("libcups.so")));
    int asked = server.connections();
    QVERIFY(asked > 0);
    const platform::RawJobResult result =
        platform::spooler().printRaw("pelto-no-such-queue", "My Document", "x");
    QVERIFY(!result.completed);
    QVERIFY(server.connections() > asked);
    asked = server.connections();
    // Asking an absent or empty spooler for its queues neither hangs nor leaks.
    QVERIFY(platform::spooler().printerNames().empty());
    QVERIFY(server.connections() > asked);
    QCOMPARE(
        printTo(deviceOf(PrinterDevice::TypeWindowsQueue, "pelto-no-such-queue"), receiptOf(10)).failures, 1);
}

void TestPrintTransport::parallelPortWritesWholeDocument() {
    const QList<PrintData> lines = receiptOf(3000);
    const QByteArray expected = documentOf(lines);

    auto port = std::make_unique<platform::FakeParallelPort>();
    port->ports = {"LPT1"};
    platform::FakeParallelPort* fake = port.get();
    platform::installParallelPort(std::move(port));

    QCOMPARE(printTo(deviceOf(PrinterDevice::TypeParallel, "LPT1"), lines).failures, 0);
    QVERIFY(QByteArray::fromStdString(fake->received["LPT1"]) == expected);

    // A port that took only part of the document did not print it.
    fake->acceptLimit = 10;
    QCOMPARE(printTo(deviceOf(PrinterDevice::TypeParallel, "LPT1"), lines).failures, 1);
    // A port that is not there fails cleanly.
    QCOMPARE(printTo(deviceOf(PrinterDevice::TypeParallel, "LPT2"), lines).failures, 1);
}

void TestPrintTransport::parallelPortRefusesOtherNames_data() {
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"", "LPT", "LPT0", "lpt01", "LPT01", "LPT1 ", " LPT1", "LPT1/../x", "../../etc/passwd", "/dev/lp0",
          "COM1", "LPT1000", "LPT-1", "LPT+1", "C:\\out.prn"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPrintTransport::parallelPortRefusesOtherNames() {
    QFETCH(QString, name);
    auto port = std::make_unique<platform::FakeParallelPort>();
    port->ports = {name.toStdString()};
    platform::FakeParallelPort* fake = port.get();
    platform::installParallelPort(std::move(port));

    QCOMPARE(printTo(deviceOf(PrinterDevice::TypeParallel, name.toStdString()), receiptOf(10)).failures, 1);
    QVERIFY(fake->opened.empty());
    QVERIFY(!platform::isParallelPortName(name.toStdString()));
    QVERIFY(platform::parallelDevicePath("/dev", name.toStdString()).empty());
}

void TestPrintTransport::parallelDeviceMapping_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("LPT1") << "LPT1"
                          << "/dev/lp0";
    QTest::newRow("LPT3") << "LPT3"
                          << "/dev/lp2";
    QTest::newRow("LPT10") << "LPT10"
                           << "/dev/lp9";
    QTest::newRow("LPT999") << "LPT999"
                            << "/dev/lp998";
    QTest::newRow("lpt1") << "lpt1"
                          << "/dev/lp0";
    QTest::newRow("Lpt2") << "Lpt2"
                          << "/dev/lp1";
}

void TestPrintTransport::parallelDeviceMapping() {
    QFETCH(QString, name);
    QFETCH(QString, path);
    QVERIFY(platform::isParallelPortName(name.toStdString()));
    QCOMPARE(QString::fromStdString(platform::parallelDevicePath("/dev", name.toStdString())), path);
}

void TestPrintTransport::linuxParallelPortWritesDeviceFile() {
    const QString devices = m_programDir->filePath("dev");
    QVERIFY(QDir().mkpath(devices));
    QFile lp0(devices + "/lp0");
    QVERIFY(lp0.open(QIODevice::WriteOnly));
    lp0.close();
    platform::installParallelPort(platform::createLinuxParallelPort(devices.toStdString()));

    const QList<PrintData> lines = receiptOf(5000);
    const QByteArray expected = documentOf(lines);
    QCOMPARE(printTo(deviceOf(PrinterDevice::TypeParallel, "LPT1"), lines).failures, 0);
    QVERIFY(lp0.open(QIODevice::ReadOnly));
    QVERIFY(lp0.readAll() == expected);
    lp0.close();

    // No device file: fails cleanly, and nothing is created.
    QVERIFY(!platform::parallelPort().canOpen("LPT2"));
    QCOMPARE(printTo(deviceOf(PrinterDevice::TypeParallel, "LPT2"), lines).failures, 1);
    QVERIFY(!QFile::exists(devices + "/lp1"));

    // A port another program holds is not shared.
    const int holder = ::open(QFile::encodeName(lp0.fileName()).constData(), O_WRONLY);
    QVERIFY(holder >= 0);
    QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
    QVERIFY(!platform::parallelPort().canOpen("LPT1"));
    QCOMPARE(printTo(deviceOf(PrinterDevice::TypeParallel, "LPT1"), lines).failures, 1);
    ::close(holder);
    QVERIFY(platform::parallelPort().canOpen("LPT1"));
}

void TestPrintTransport::serialWritesThroughPty() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    const QList<PrintData> lines = receiptOf(20000);
    const QByteArray expected = documentOf(lines);

    pty.startReading(expected.size());
    QCOMPARE(
        printTo(deviceOf(PrinterDevice::TypeSerial, pty.slavePath().toStdString(), 19200), lines).failures,
        0);
    QVERIFY(pty.data() == expected);
    QCOMPARE(pty.speed(), speed_t(B19200));
}

void TestPrintTransport::serialLongJobOutlastsPlainTimeout() {
    // The reader starts late and the job is larger than the terminal buffers: writing it takes
    // longer than the plain write time-out, but well within the time its size needs at the rate.
    PrinterTransportSettings::setWriteTimeoutForTesting(100);
    PtyPair pty;
    QVERIFY(pty.isValid());
    const QList<PrintData> lines = receiptOf(256 * 1024);
    const QByteArray expected = documentOf(lines);

    pty.startReading(expected.size(), 600);
    QCOMPARE(printTo(deviceOf(PrinterDevice::TypeSerial, pty.slavePath().toStdString()), lines).failures, 0);
    QVERIFY(pty.data() == expected);
    QCOMPARE(pty.speed(), speed_t(B9600));
}

void TestPrintTransport::serialMissingOrHeldPortFails() {
    for (const char* name : {"COM9", "/dev/pelto-no-such-port", ""})
        QCOMPARE(printTo(deviceOf(PrinterDevice::TypeSerial, name), receiptOf(100)).failures, 1);

    PtyPair pty;
    QVERIFY(pty.isValid());
    for (int rate : {0, -9600})
        QCOMPARE(
            printTo(deviceOf(PrinterDevice::TypeSerial, pty.slavePath().toStdString(), rate), receiptOf(100))
                .failures,
            1);

    const platform::SerialOpenResult holder = platform::serialPorts().open(pty.slavePath().toStdString(), {});
    QVERIFY(holder.connection);
    QCOMPARE(
        printTo(deviceOf(PrinterDevice::TypeSerial, pty.slavePath().toStdString()), receiptOf(100)).failures,
        1);
}

QTEST_GUILESS_MAIN(TestPrintTransport)
#include "tst_printtransport.moc"
