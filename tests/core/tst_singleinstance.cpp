// One instance per user session: whole processes of the start-up function (core_probe), each
// with its own temporary folder for the local socket (TMPDIR) and the program folder.
#include "../support/ChildPlatform.h"
#include "shell/SingleApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kStartMs = 30000; // a process under the sanitizers starts slowly

// One run of the probe program.
class Probe {
public:
    Probe(const QTemporaryDir& folder, const QStringList& args) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), folder.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), childPlatform());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/core_probe"),
                        QStringList{QStringLiteral("--dir=") + folder.path()} + args);
    }
    ~Probe() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The words the probe said so far.
    QStringList said() {
        m_output += m_process.readAllStandardOutput();
        // A Windows console program ends its lines with CR LF.
        return QString::fromLatin1(m_output).split(QRegularExpression(QStringLiteral("\r?\n")),
                                                   Qt::SkipEmptyParts);
    }
    // False at once when the probe ends without saying it.
    bool waitToSay(const QString& word, int timeoutMs = kStartMs) {
        static_cast<void>(
            QTest::qWaitFor([this, &word]() { return said().contains(word) || !running(); }, timeoutMs));
        return said().contains(word);
    }
    bool waitForEnd(int timeoutMs = kStartMs) {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    QProcess& process() { return m_process; }

    // What the probe did, for a failure message: its state, its words and its error output.
    QString describe() {
        const QStringList words = said();
        m_errors += m_process.readAllStandardError();
        const QString state = running() ? QStringLiteral("running")
                                        : QStringLiteral("ended %1 with %2")
                                              .arg(m_process.exitStatus() == QProcess::NormalExit
                                                       ? QStringLiteral("normally")
                                                       : QStringLiteral("by a crash"))
                                              .arg(m_process.exitCode());
        return QStringLiteral("%1; said [%2]; stderr:\n%3")
            .arg(state, words.join(QLatin1Char(' ')), QString::fromLocal8Bit(m_errors.right(4000)));
    }

private:
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

// The probe's local socket: the executable's file name in the folder given as TMPDIR; on Windows
// a named pipe of the executable's file name (one probe of a name runs at a time there).
QString socketPath(const QTemporaryDir& folder) {
#ifdef Q_OS_WIN
    Q_UNUSED(folder)
    return QStringLiteral("core_probe.exe");
#else
    return folder.filePath(QStringLiteral("core_probe"));
#endif
}

bool endedAsSecondInstance(Probe& probe) {
    return probe.waitForEnd() && probe.process().exitStatus() == QProcess::NormalExit &&
           probe.process().exitCode() == 0 && !probe.said().contains(QStringLiteral("READY"));
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    // The second instance ends with code 0 before it shows anything; the running one comes
    // forward: the checkout page while a cashier is logged in, its current form otherwise.
    void secondInstanceEndsAndTheFirstComesForward_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("forward");
        QTest::newRow("logged out") << QStringList() << QStringLiteral("FORM");
        QTest::newRow("logged in") << QStringList{QStringLiteral("--logged-in")}
                                   << QStringLiteral("CHECKOUT");
    }
    void secondInstanceEndsAndTheFirstComesForward() {
        QFETCH(QStringList, args);
        QFETCH(QString, forward);
        QTemporaryDir folder;
        Probe first(folder, args);
        QVERIFY2(first.waitToSay(QStringLiteral("READY")), qPrintable(first.describe()));
        Probe second(folder, {});
        QVERIFY2(endedAsSecondInstance(second), qPrintable(second.describe()));
        QVERIFY(second.said().isEmpty());
        QVERIFY(first.waitToSay(forward));
        QVERIFY(first.running());
    }

    // The answer on the wire: a Qt 5.5 data stream C string "live".
    void answerBytes() {
        QCOMPARE(SingleApplication::liveAnswer(), QByteArray("\x00\x00\x00\x05live\x00", 9));
        QTemporaryDir folder;
        Probe first(folder, {});
        QVERIFY2(first.waitToSay(QStringLiteral("READY")), qPrintable(first.describe()));
        QLocalSocket socket;
        socket.connectToServer(socketPath(folder));
        QVERIFY(socket.waitForConnected(5000));
        QByteArray received;
        QVERIFY(QTest::qWaitFor(
            [&]() {
                received += socket.readAll();
                return socket.state() == QLocalSocket::UnconnectedState;
            },
            10000));
        received += socket.readAll();
        QCOMPARE(received, QByteArray("\x00\x00\x00\x05live\x00", 9));
    }

    // A running instance that is busy for 2 s (printing, paying) answers late: the new one waits
    // for it and ends; the busy one is not ended.
    void busyInstanceIsNotEnded() {
        QTemporaryDir folder;
        Probe first(folder, {QStringLiteral("--busy-ms=2000")});
        QVERIFY2(first.waitToSay(QStringLiteral("READY")), qPrintable(first.describe()));
        Probe second(folder, {});
        QVERIFY2(endedAsSecondInstance(second), qPrintable(second.describe()));
        QVERIFY2(first.waitToSay(QStringLiteral("FORM")), qPrintable(first.describe()));
        QVERIFY(first.running());
    }

    // One that accepts and stays silent past the grace time is taken over and ended.
    void silentInstanceIsTakenOver() {
        QTemporaryDir folder;
        Probe stuck(folder, {QStringLiteral("--busy-ms=600000")});
        QVERIFY2(stuck.waitToSay(QStringLiteral("READY")), qPrintable(stuck.describe()));
        Probe next(folder, {QStringLiteral("--answer-ms=200"), QStringLiteral("--grace-ms=300")});
        QVERIFY2(next.waitToSay(QStringLiteral("READY")), qPrintable(next.describe()));
        QVERIFY(stuck.waitForEnd(10000));
#ifdef Q_OS_WIN
        // Ended from outside (TerminateProcess gives the code; the probe itself ends with 0).
        QVERIFY(stuck.process().exitCode() != 0);
#else
        QCOMPARE(stuck.process().exitStatus(), QProcess::CrashExit); // ended from outside
#endif
        Probe third(folder, {});
        QVERIFY2(endedAsSecondInstance(third), qPrintable(third.describe()));
        QVERIFY(next.running());
    }

    // The socket file of an instance that died is taken over.
    void staleSocketFileIsTakenOver() {
        QTemporaryDir folder;
        {
            Probe dead(folder, {});
            QVERIFY2(dead.waitToSay(QStringLiteral("READY")), qPrintable(dead.describe()));
            dead.process().kill();
            QVERIFY(dead.waitForEnd());
        }
#ifndef Q_OS_WIN
        QVERIFY(QFileInfo::exists(socketPath(folder))); // a named pipe ends with its process
#endif
        Probe next(folder, {});
        QVERIFY2(next.waitToSay(QStringLiteral("READY")), qPrintable(next.describe()));
        Probe third(folder, {});
        QVERIFY2(endedAsSecondInstance(third), qPrintable(third.describe()));
    }

    // Two starts at the same moment: one server; the other start ends.
    void twoStartsGiveOneServer() {
        QTemporaryDir folder;
        Probe a(folder, {});
        Probe b(folder, {});
        QVERIFY(QTest::qWaitFor(
            [&]() {
                return a.said().contains(QStringLiteral("READY")) ||
                       b.said().contains(QStringLiteral("READY"));
            },
            kStartMs));
        Probe& server = a.said().contains(QStringLiteral("READY")) ? a : b;
        Probe& other = &server == &a ? b : a;
        QVERIFY(other.waitForEnd());
        QVERIFY(!other.said().contains(QStringLiteral("READY")));
        Probe third(folder, {});
        QVERIFY2(endedAsSecondInstance(third), qPrintable(third.describe()));
        QVERIFY(server.running());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
