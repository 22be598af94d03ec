// The built PeltoDesk as the cashier starts it: a process of its own on a virtual X display
// (Xvfb), run from a copy of the program folder, against the sandbox on the build's demo ports.
// The login window must appear on the screen, and a second start must hand over to the first and
// end.
#include "SandboxProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kStartMs = 60000; // a process under the sanitizers starts slowly
const QSize kScreen(1280, 800);

// Stops a child process at the end of the test.
struct Child {
    QProcess process;
    ~Child() {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// The pixels that differ from the screen's empty background (black), and the box around them.
struct Drawn {
    int pixels = 0;
    QRect box;
};

Drawn drawnOn(const QImage& image) {
    Drawn drawn;
    const QRgb background = qRgb(0, 0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                ++drawn.pixels;
                drawn.box |= QRect(x, y, 1, 1);
            }
    return drawn;
}

} // namespace

class TestProcess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (m_xvfb.isEmpty())
            QSKIP("Xvfb is not installed (scripts/install-deps installs it)");
        QVERIFY(m_folder.isValid());
        // The program folder: the program and its libraries, nothing else (the program writes
        // its settings and logs beside itself). The program's file gets a name of this run's own:
        // a starting instance ends another process of its file name, which must be none but the
        // ones this test starts (a demo or another test may run PeltoDesk meanwhile).
        QVERIFY(QDir().mkpath(programDir()) && QDir().mkpath(tmpDir()));
        const QDir bin(QStringLiteral(PELTO_BIN_DIR));
        const QStringList files =
            bin.entryList({QStringLiteral("PeltoDesk"), QStringLiteral("lib*.so*")}, QDir::Files);
        QVERIFY2(files.contains(QStringLiteral("PeltoDesk")), qPrintable(bin.path()));
        m_program = QStringLiteral("PeltoDesk-e2e-%1").arg(QCoreApplication::applicationPid());
        for (const QString& file : files)
            QVERIFY(
                QFile::copy(bin.filePath(file), programDir() + QLatin1Char('/') +
                                                    (file == QLatin1String("PeltoDesk") ? m_program : file)));

        // The sandbox on the ports the build points at; one already listening there serves too.
        m_sandbox = std::make_unique<SandboxProcess>(
            QStringList{QStringLiteral("--port"), QStringLiteral("18443"), QStringLiteral("--ws-port"),
                        QStringLiteral("10089"), QStringLiteral("--control-port"), QStringLiteral("0")});
        if (!m_sandbox->start())
            qInfo("the sandbox on the demo ports did not start (%s); another one may be serving them",
                  qPrintable(m_sandbox->errorString()));

        // A virtual display on a free number, its empty screen black. Xvfb picks the number itself
        // and writes it once it accepts connections: a number chosen here from the files in /tmp
        // could be taken meanwhile by another server starting beside this test (xvfb-run, another
        // test), whose display this test would then have used. -noreset: an X server resets when
        // its last client leaves, and the reset closes a connection that came just then (a
        // program starting as the picture taker or another program leaves).
        m_x.process.start(m_xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                   QStringLiteral("-screen"), QStringLiteral("0"),
                                   QStringLiteral("%1x%2x24").arg(kScreen.width()).arg(kScreen.height()),
                                   QStringLiteral("-br"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                   QStringLiteral("-noreset")});
        QVERIFY(m_x.process.waitForStarted());
        QVERIFY2(
            QTest::qWaitFor(
                [this]() { return m_x.process.canReadLine() || m_x.process.state() != QProcess::Running; },
                60000),
            "Xvfb did not come up within 60 s");
        bool numbered = false;
        const int display = m_x.process.readLine().trimmed().toInt(&numbered);
        QVERIFY2(numbered, qPrintable(QStringLiteral("Xvfb did not come up: ") +
                                      QString::fromLocal8Bit(m_x.process.readAllStandardError())));
        m_display = QStringLiteral(":%1").arg(display);
    }

    // The login window is drawn on the screen; a second start hands over to the first and ends.
    void loginWindowAndSecondStart() {
        Child first;
        start(first.process);
        QVERIFY(first.process.waitForStarted());

        const QString png = m_folder.filePath(QStringLiteral("login-window.png"));
        QProcess grab;
        grab.setProcessEnvironment(environment());
        grab.start(QStringLiteral(PELTO_BIN_DIR "/pelto-screengrab"),
                   {png, QString::number(kStartMs / 1000)});
        QVERIFY(grab.waitForFinished(kStartMs + 10000));
        QCOMPARE(grab.exitCode(), 0);
        const QImage screen(png);
        QCOMPARE(screen.size(), kScreen);
        // One window of a login window's size; the rest of the screen is empty.
        const Drawn drawn = drawnOn(screen);
        QVERIFY2(
            drawn.box.width() >= 300 && drawn.box.height() >= 300 && drawn.box.width() < kScreen.width() &&
                drawn.box.height() < kScreen.height(),
            qPrintable(QStringLiteral("drawn area %1x%2").arg(drawn.box.width()).arg(drawn.box.height())));
        QVERIFY2(drawn.pixels > drawn.box.width() * drawn.box.height() / 2,
                 qPrintable(QStringLiteral("%1 pixels drawn").arg(drawn.pixels)));
        QVERIFY(first.process.state() == QProcess::Running);

        // The second start finds the first, which answers; it ends at once with 0.
        Child second;
        start(second.process);
        QVERIFY(second.process.waitForFinished(kStartMs));
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 0);
        QVERIFY(first.process.state() == QProcess::Running);
    }

private:
    QString programDir() const { return m_folder.filePath(QStringLiteral("program")); }
    QString tmpDir() const { return m_folder.filePath(QStringLiteral("tmp")); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("TMPDIR"), tmpDir()); // the single-instance socket's folder
        return env;
    }

    void start(QProcess& process) {
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(programDir());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(programDir() + QLatin1Char('/') + m_program, QStringList());
    }

    QString m_xvfb;
    QString m_program; // the program's file name in the program folder
    QString m_display;
    QTemporaryDir m_folder;
    std::unique_ptr<SandboxProcess> m_sandbox;
    Child m_x;
};

QTEST_MAIN(TestProcess)
#include "tst_process.moc"
