#include "PtyPair.h"
#include "display/DisplayChunkAssembler.h"
#include "display/DisplayHelper.h"

#include <QScopeGuard>
#include <QtTest>

// The test holds each pair's master; the relay opens the slaves by their paths.
using Pty = PtyPair;

namespace {

// A relay from the POS's pair to the display's pair, with the amounts it reported as
// "type:amount".
struct Relay {
    Pty pos;     // the POS writes into this pair's master; the relay reads its slave
    Pty display; // the relay writes this pair's slave; the "display" reads its master
    DisplayHelper helper;
    QStringList amounts;

    bool start() {
        if (!pos.open() || !display.open())
            return false;
        helper.amountCallback = [this](DisplayHelper::DisplayType type, QString amount, QString) {
            amounts << QStringLiteral("%1:%2").arg(int(type)).arg(amount);
        };
        return helper.startVirtualMonitor(pos.slavePath, display.slavePath);
    }
};

} // namespace

class TestDisplayRelay : public QObject {
    Q_OBJECT
private slots:
    void relaysLongStreamByteExactWhileParsing();
    void clearAfterALineComesAfterIt();
    void missingInPortFails();
};

void TestDisplayRelay::relaysLongStreamByteExactWhileParsing() {
    // The pieces of a line are written by this thread, which a loaded machine can stop for longer
    // than a serial driver's quiet time between two of them: here only line ends close a chunk.
    DisplayChunkAssembler::setDefaultQuietIntervalForTesting(60000);
    const auto restore = qScopeGuard([] {
        DisplayChunkAssembler::setDefaultQuietIntervalForTesting(DisplayChunkAssembler::kDefaultQuietMs);
    });
    Relay relay;
    QVERIFY(relay.start());
    Pty& pos = relay.pos;
    Pty& display = relay.display;
    const QStringList& amounts = relay.amounts;

    // A long stream: many display updates plus filler bytes of every value but the
    // line end and clear bytes, written in uneven pieces.
    QByteArray stream;
    QStringList expected;
    for (int i = 1; i <= 150; ++i) {
        const QString amount = QString::number(i) + ".25";
        stream += "\x1bs2\x1bQA" + amount.toLatin1() + "\r";
        expected << "1:" + QString::number(i) + ".25";
    }
    QByteArray filler;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\x0c' && b != 0x1b)
            filler.append(char(b));
    }
    stream = filler + stream;
    QByteArray received;
    for (int offset = 0; offset < stream.size();) {
        const int size = 1 + (offset * 7) % 61;
        QVERIFY(pos.writeAll(stream.mid(offset, size)));
        offset += size;
        QCoreApplication::processEvents();
        received += display.readAvailable();
    }
    QTRY_VERIFY_WITH_TIMEOUT((received += display.readAvailable()).size() >= stream.size(), 10000);
    QCOMPARE(received, stream);
    QTRY_COMPARE_WITH_TIMEOUT(amounts.size(), expected.size(), 10000);
    QCOMPARE(amounts, expected);
    QVERIFY(relay.helper.stopMonitor() == false); // no monitor control was running
}

// A clear written after a digit line blanks the display: it is reported after the amount, so the
// amount left standing is the cleared one.
void TestDisplayRelay::clearAfterALineComesAfterIt() {
    Relay relay;
    QVERIFY(relay.start());
    QVERIFY(relay.pos.writeAll("\x1bs2\x1bQA12.50\x0c\x1bs3\x1bQA3.00\r"));
    QTRY_COMPARE(relay.amounts.size(), 3);
    QCOMPARE(relay.amounts, (QStringList{"1:12.50", "5:0.00", "2:3.00"}));
}

void TestDisplayRelay::missingInPortFails() {
    DisplayHelper helper;
    QVERIFY(!helper.startVirtualMonitor("/dev/pelto-no-such-port", "/dev/pelto-no-such-port-2"));
}

QTEST_GUILESS_MAIN(TestDisplayRelay)
#include "tst_displayrelay.moc"
