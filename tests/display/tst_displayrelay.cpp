#include "display/DisplayHelper.h"

#include <QSocketNotifier>
#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal pair: the test holds the master, the relay opens the slave by its path.
struct Pty {
    int master = -1;
    int slave = -1;
    QString slavePath;

    bool open() {
        char name[128] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return false;
        termios raw{};
        tcgetattr(master, &raw);
        cfmakeraw(&raw);
        tcsetattr(master, TCSANOW, &raw);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        slavePath = QString::fromLocal8Bit(name);
        return true;
    }
    ~Pty() {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
    bool writeAll(const QByteArray& bytes) {
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0) {
                if (errno == EAGAIN) {
                    QCoreApplication::processEvents();
                    continue;
                }
                return false;
            }
            done += n;
        }
        return true;
    }
    QByteArray readAvailable() {
        QByteArray out;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, static_cast<int>(n));
        }
        return out;
    }
};

} // namespace

class TestDisplayRelay : public QObject {
    Q_OBJECT
private slots:
    void relaysLongStreamByteExactWhileParsing();
    void missingInPortFails();
};

void TestDisplayRelay::relaysLongStreamByteExactWhileParsing() {
    Pty pos;     // the POS writes into this pair's master; the relay reads its slave
    Pty display; // the relay writes this pair's slave; the "display" reads its master
    QVERIFY(pos.open());
    QVERIFY(display.open());

    DisplayHelper helper;
    QStringList amounts;
    helper.amountCallback = [&amounts](DisplayHelper::DisplayType type, QString amount, QString) {
        amounts << QStringLiteral("%1:%2").arg(int(type)).arg(amount);
    };
    QVERIFY(helper.startVirtualMonitor(pos.slavePath, display.slavePath));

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
    QVERIFY(helper.stopMonitor() == false); // no monitor control was running
}

void TestDisplayRelay::missingInPortFails() {
    DisplayHelper helper;
    QVERIFY(!helper.startVirtualMonitor("/dev/pelto-no-such-port", "/dev/pelto-no-such-port-2"));
}

QTEST_GUILESS_MAIN(TestDisplayRelay)
#include "tst_displayrelay.moc"
