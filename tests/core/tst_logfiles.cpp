// The daily log files, the crash file and the end of the process, in this process and in whole
// child processes of the start-up function (core_child); and the application style sheet.
#include "ChildPlatform.h"
#include "shell/LogHandler.h"
#include "shell/ThemeStyle.h"

#include "AppInfo.h"
#include "TempProgramDir.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#ifdef Q_OS_WIN
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on
#endif

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every log file's lines, decoded as the program wrote them (the system's 8-bit code page).
QStringList logLines(const QString& programDir) {
    QStringList lines;
    const QDir logs(programDir + QStringLiteral("/Log"));
    for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
        lines += QTextCodec::codecForLocale()
                     ->toUnicode(readAll(logs.filePath(name)))
                     .split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
}

#ifdef Q_OS_WIN
DWORD parentOf(DWORD pid) {
    DWORD parent = 0;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == pid)
            parent = entry.th32ParentProcessID;
    }
    ::CloseHandle(snapshot);
    return parent;
}

// On Windows a crash shows the cashier a notice from the program started anew for it, while the
// crashed process ends: the notice box of the crashed child's own child is answered as the
// cashier would. Its text, empty when no such box came up.
QString answerCrashNotice(qint64 crashedPid) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        for (HWND box = ::FindWindowW(L"#32770", L"温馨提示"); box;
             box = ::FindWindowExW(nullptr, box, L"#32770", L"温馨提示")) {
            DWORD owner = 0;
            ::GetWindowThreadProcessId(box, &owner);
            if (owner != 0 && parentOf(owner) == static_cast<DWORD>(crashedPid)) {
                wchar_t text[256] = {};
                // The box is found as soon as it is made, before its text is: on a loaded machine
                // it was answered with no text read. It is answered once its text is there.
                if (::GetDlgItemTextW(box, 0xFFFF, text, 256) == 0)
                    continue;
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                return QString::fromWCharArray(text);
            }
        }
        QThread::msleep(50);
    }
    return QString();
}
#endif

// Runs the child program in the folder and waits for it to end by itself; its process id, 0 when
// it did not start or did not end within two minutes (it is then ended). The bounds are far above
// what the child takes: under Wine on a loaded machine starting a process, or a crash's dump and
// notice, can take many seconds.
qint64 runChild(QProcess& child, const QString& programDir, const QStringList& args) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), programDir);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), childPlatform());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/core_child"),
                QStringList{QStringLiteral("--dir=") + programDir} + args);
    if (!child.waitForStarted(120000)) {
        qWarning("the child did not start: %s", qUtf8Printable(child.errorString()));
        return 0;
    }
    const qint64 pid = child.processId();
    if (!child.waitForFinished(120000)) {
        qWarning("the child did not end within two minutes");
        child.kill();
        child.waitForFinished(10000);
        return 0;
    }
    return pid;
}

} // namespace

class TestLogFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initAppResources(); }

    // Only info, critical and fatal messages are written, one line each, with the level between
    // the time and the text, ended by CRLF; the folder is made by the first line.
    void levels_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("level");
        QTest::newRow("debug") << int(QtDebugMsg) << QString();
        QTest::newRow("warning") << int(QtWarningMsg) << QString();
        QTest::newRow("info") << int(QtInfoMsg) << QStringLiteral("Info");
        QTest::newRow("critical") << int(QtCriticalMsg) << QStringLiteral("Critical");
    }
    void levels() {
        QFETCH(int, type);
        QFETCH(QString, level);
        TempProgramDir dir;
        const QtMessageHandler previous = installLogHandler();
        // The file is in the system's code page: Chinese where it holds Chinese (the shops' GBK),
        // plain text where it cannot (an English Wine prefix).
        const QString chinese = QStringLiteral("收款 %1 done").arg(type);
        QTextCodec* codec = QTextCodec::codecForLocale();
        const QString text = codec->toUnicode(codec->fromUnicode(chinese)) == chinese
                                 ? chinese
                                 : QStringLiteral("paid %1 done").arg(type);
        QMessageLogger logger;
        switch (type) {
        case QtDebugMsg:
            logger.debug("%s", text.toUtf8().constData());
            break;
        case QtWarningMsg:
            logger.warning("%s", text.toUtf8().constData());
            break;
        case QtInfoMsg:
            logger.info("%s", text.toUtf8().constData());
            break;
        default:
            logger.critical("%s", text.toUtf8().constData());
        }
        QThreadPool::globalInstance()->waitForDone();
        qInstallMessageHandler(previous);

        const QString file =
            dir.filePath(QStringLiteral("Log/%1.log").arg(QDate::currentDate().toString(Qt::ISODate)));
        if (level.isEmpty()) {
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Log"))));
            return;
        }
        const QString written = QTextCodec::codecForLocale()->toUnicode(readAll(file));
        const QRegularExpression line(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} \\[%1\\] %2\\r\\n$")
                .arg(level, text));
        QVERIFY2(line.match(written).hasMatch(), qPrintable(written));
    }

    // A line goes to the file of the day in its time, also when it is written later; lines of one
    // day add up in its file.
    void lineGoesToTheDayOfItsTime() {
        TempProgramDir dir;
        appendLogLine(QStringLiteral("2024-05-31 23:59:59,999"),
                      QStringLiteral("2024-05-31 23:59:59,999 [Info] a"));
        appendLogLine(QStringLiteral("2024-06-01 00:00:00,000"),
                      QStringLiteral("2024-06-01 00:00:00,000 [Info] b"));
        appendLogLine(QStringLiteral("2024-05-31 23:59:59,999"),
                      QStringLiteral("2024-05-31 23:59:59,999 [Info] c"));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("Log/2024-05-31.log"))),
                 QByteArray("2024-05-31 23:59:59,999 [Info] a\r\n2024-05-31 23:59:59,999 [Info] c\r\n"));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("Log/2024-06-01.log"))),
                 QByteArray("2024-06-01 00:00:00,000 [Info] b\r\n"));
    }

    // Lines logged by threads that then end (a pool thread ends 30 s after its last task) all
    // land, and the ends of the threads leave the heap whole (the Windows part runs the tests
    // behind the heap guard, which ends the program at a freed block's use).
    void linesOfThreadsThatEnd() {
        TempProgramDir dir;
        const QtMessageHandler previous = installLogHandler();
        for (int i = 0; i < 8; ++i) {
            QThread* thread = QThread::create([i]() { qInfo("thread line %d", i); });
            thread->start();
            QVERIFY(thread->wait(30000));
            delete thread;
        }
        QThreadPool::globalInstance()->waitForDone();
        qInstallMessageHandler(previous);
        const QStringList lines = logLines(dir.path());
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral(" \\[Info\\] thread line \\d$"))).size(), 8);
    }

    // A fatal message's line is on disk before Qt ends the process.
    void fatalLineOfAChildLands() {
        QTemporaryDir dir;
        QProcess child;
        QVERIFY(runChild(child, dir.path(), {QStringLiteral("--fakes"), QStringLiteral("--fatal")}) != 0);
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QStringList lines = logLines(dir.path());
        QVERIFY2(lines.filter(QRegularExpression(QStringLiteral(",\\d{3} \\[Fatal\\] probe fatal line$")))
                         .size() == 1,
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // A crashing program leaves one crash file in Log/Dmp and ends by itself; on Windows the
    // notice comes from a process of its own and is still there to be answered.
    void crashingChildWritesOneCrashFile() {
        QTemporaryDir dir;
        QProcess child;
        const qint64 pid = runChild(child, dir.path(), {QStringLiteral("--crash")});
        QVERIFY(pid != 0);
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
#ifdef Q_OS_WIN
        QCOMPARE(answerCrashNotice(pid), QStringLiteral("程序遇到了点问题"));
#endif
        const QStringList dumps = QDir(dir.filePath(QStringLiteral("Log/Dmp")))
                                      .entryList({QStringLiteral("Dump_*.dmp")}, QDir::Files);
        QCOMPARE(dumps.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^Dump_\\d{4}(-\\d\\d){5}\\.dmp$"))
                    .match(dumps.first())
                    .hasMatch());
    }

    // Exit: the hook is removed, the tray icon deleted, the lines logged before it land, and the
    // process ends with code 0 although a task on the pool never finishes.
    void exitEndsTheProcessWithItsLastLines() {
        QTemporaryDir dir;
        QProcess child;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runChild(child, dir.path(), {QStringLiteral("--fakes"), QStringLiteral("--exit")}) != 0);
        QVERIFY(clock.elapsed() < 60000); // the stuck task sleeps 120 s
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // A Windows console program ends its lines with CR LF.
        const QStringList said = QString::fromLatin1(child.readAllStandardOutput())
                                     .split(QRegularExpression(QStringLiteral("\r?\n")));
        QVERIFY2(said.contains(QStringLiteral("TRAY-DELETED")) && said.contains(QStringLiteral("HOOK-OFF")),
                 qPrintable(said.join(QLatin1Char(' '))));
        const QStringList lines = logLines(dir.path());
        // Each line is its own task: both lines issued just before the end are on disk.
        QVERIFY2(lines.filter(QRegularExpression(QStringLiteral(" \\[Info\\] (probe last line|core: exit)$")))
                         .size() == 2,
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // The style sheet is applied up to a zero byte in it; a missing one applies nothing.
    void styleSheetUpToAZeroByte() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("style.css")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("QLabel { color: #333333; }\0QLabel { color: red; }", 49));
        file.close();
        QCOMPARE(ThemeStyle::read(file.fileName()), QStringLiteral("QLabel { color: #333333; }"));
        QVERIFY(ThemeStyle::read(dir.filePath(QStringLiteral("missing.css"))).isNull());
        const QString theme = ThemeStyle::read(ThemeStyle::RESOURCE);
        QVERIFY(theme.contains(QStringLiteral("#147BD1")));
        QVERIFY(!theme.contains(QChar(0)));
    }
};

QTEST_GUILESS_MAIN(TestLogFiles)
#include "tst_logfiles.moc"
