// SerialLink and the display relay over in-memory serial ports: bytes read by the link's thread
// arrive on the owner's thread in order, nothing arrives after close, queued writes keep their
// order, and a display that goes away is opened again with a later chunk.
#include "display/DisplaySerialPort.h"
#include "platform/fake/FakeSerialPorts.h"
#include "ports/SerialLink.h"

#include <QtTest>

class TestSerialLink : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readsOnTheOwnersThreadInOrder();
    void reportsNothingAfterClose();
    void queuedWritesKeepTheirOrder();
    void reportsAPortThatWentAway();
    void relayReopensADisplayThatWentAway();

private:
    platform::FakeSerialPorts* m_ports = nullptr;
};

void TestSerialLink::init() {
    auto ports = std::make_unique<platform::FakeSerialPorts>();
    m_ports = ports.get();
    m_ports->setPorts({"COM1", "COM2"});
    platform::installSerialPorts(std::move(ports));
}

void TestSerialLink::readsOnTheOwnersThreadInOrder() {
    SerialLink link;
    QByteArray received;
    bool offThread = false;
    connect(&link, &SerialLink::dataReceived, this, [&](const QByteArray& bytes) {
        offThread = offThread || QThread::currentThread() != thread();
        received += bytes;
    });
    platform::SerialSettings settings;
    settings.baudRate = 19200;
    QVERIFY(link.open("COM1", settings));
    QCOMPARE(m_ports->opens().back().second.baudRate, 19200);
    link.startReading();
    QByteArray expected;
    for (int i = 0; i < 50; ++i) {
        const std::string piece = "piece " + std::to_string(i) + ";";
        m_ports->feed("COM1", piece);
        expected += QByteArray::fromStdString(piece);
    }
    QTRY_COMPARE(received, expected);
    QVERIFY(!offThread);

    // Held by the open link; a missing port names itself.
    SerialLink other;
    QVERIFY(!other.open("COM1"));
    QCOMPARE(other.errorKind(), platform::SerialErrorKind::Denied);
    QVERIFY(!other.open("COM7"));
    QCOMPARE(other.errorKind(), platform::SerialErrorKind::NotFound);
    QVERIFY(other.errorString().contains("COM7"));
}

void TestSerialLink::reportsNothingAfterClose() {
    SerialLink link;
    int reports = 0;
    connect(&link, &SerialLink::dataReceived, this, [&] { ++reports; });
    QVERIFY(link.open("COM1"));
    link.startReading();
    m_ports->feed("COM1", "read by the thread, not yet handed on");
    // The reader has taken the bytes; the event loop has not run, so they are not handed on.
    for (int i = 0; i < 5000 && m_ports->unread("COM1") > 0; ++i)
        QThread::msleep(1);
    QCOMPARE(m_ports->unread("COM1"), std::size_t(0));
    link.close();
    QVERIFY(!m_ports->isOpen("COM1"));
    QCoreApplication::processEvents();
    QCOMPARE(reports, 0);

    // Open again, the link reads what comes next.
    QVERIFY(link.open("COM1"));
    link.startReading();
    m_ports->feed("COM1", "x");
    QTRY_COMPARE(reports, 1);
}

void TestSerialLink::queuedWritesKeepTheirOrder() {
    SerialLink link;
    QVERIFY(link.open("COM2"));
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        const std::string piece = std::to_string(i) + ",";
        link.send(QByteArray::fromStdString(piece));
        expected += piece;
    }
    QTRY_COMPARE(m_ports->written("COM2"), expected);
    QVERIFY(link.writeAll("end", 1000));
    QCOMPARE(m_ports->written("COM2"), expected + "end");
}

void TestSerialLink::reportsAPortThatWentAway() {
    SerialLink link;
    QList<platform::SerialErrorKind> errors;
    connect(&link, &SerialLink::errorOccurred, this,
            [&](platform::SerialErrorKind kind, const QString&) { errors << kind; });
    QVERIFY(link.open("COM1"));
    link.startReading();
    m_ports->unplug("COM1");
    QTRY_COMPARE(errors, QList<platform::SerialErrorKind>{platform::SerialErrorKind::Io});
    QCOMPARE(link.errorKind(), platform::SerialErrorKind::Io);
    QVERIFY(!link.writeAll("x", 100));
    QVERIFY(link.errorString().contains("COM1"));
}

void TestSerialLink::relayReopensADisplayThatWentAway() {
    DisplaySerialPort relay("COM1", "COM2");
    QVERIFY(relay.open());
    QVERIFY(m_ports->isOpen("COM2"));
    m_ports->feed("COM1", "\x1bQA1.00\r");
    QTRY_COMPARE(m_ports->written("COM2"), std::string("\x1bQA1.00\r"));

    // The display goes away: the next chunk fails on it and the relay lets the port go.
    m_ports->unplug("COM2");
    m_ports->feed("COM1", "lost");
    QTRY_VERIFY(!m_ports->isOpen("COM2"));

    // Back again: a later chunk opens it and reaches it.
    m_ports->setPorts({"COM1", "COM2"});
    m_ports->feed("COM1", "\x1bQA2.00\r");
    QTRY_COMPARE(m_ports->written("COM2"), std::string("\x1bQA1.00\r\x1bQA2.00\r"));
    relay.close();
    QVERIFY(!m_ports->isOpen("COM1"));
    QVERIFY(!m_ports->isOpen("COM2"));
}

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
