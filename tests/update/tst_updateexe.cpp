// Update.exe as a shop runs it: a Windows program folder with Update.exe and the main program (a
// stand-in that leaves a marker), the chain from the sandbox over TLS installed over the folder,
// Enter pressed on Update's window through the system's input, and the main program started from
// the path on the command line.
#include "UpdateTestSupport.h"

#include "BuildSettings.h"
#include "SandboxProcess.h"
#include "platform/Desktop.h"
#include "platform/Input.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace updatetest;

namespace {

constexpr int kVirtualKeyEnter = 13;

// Update's window: the visible top-level window titled "QtUpdateExe" of the process.
platform::WindowHandle updateWindow(platform::Desktop& desktop, qint64 processId) {
    const std::vector<platform::WindowHandle> windows = desktop.topLevelWindows();
    for (platform::WindowHandle window : windows) {
        if (desktop.windowProcessId(window) == processId && desktop.windowText(window) == "QtUpdateExe")
            return window;
    }
    return 0;
}

} // namespace

class TestUpdateExe : public QObject {
    Q_OBJECT

private:
    SandboxProcess m_sandbox;

    static QString besideTest(const QString& name) {
        return QCoreApplication::applicationDirPath() + "/" + name;
    }

    // Enter on the window as the cashier presses it: the pointer over the window (the virtual
    // display gives the focus to the window under it), the window in the foreground, the key.
    static void pressEnter(platform::WindowHandle window) {
        platform::Desktop& desktop = platform::desktop();
        platform::Input& input = platform::input();
        if (const auto rect = desktop.windowRect(window))
            input.moveCursor((rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2);
        desktop.forceForegroundWindow(window);
        if (!QTest::qWaitFor([&desktop, window]() { return desktop.foregroundWindow() == window; }, 2000))
            qWarning("Update's window did not come to the foreground");
        input.sendKey(kVirtualKeyEnter, true, 0);
        input.sendKey(kVirtualKeyEnter, false, 0);
    }

private slots:
    void initTestCase() {
        QVERIFY(platform::desktop().isAvailable() && platform::input().isAvailable());
        QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    }

    void installsTheChainAndStartsTheMainProgram() {
        // Two packages: the first replaces a file, adds one and deletes an old one, the second
        // replaces the first one's file and adds a folder.
        const QJsonArray packages{
            QJsonObject{{"versionCode", 7},
                        {"versionName", "3.1.3"},
                        {"files", QJsonObject{{"readme.txt", "3.1.3\r\n"},
                                              {"changelog/3.1.3.txt", "修复若干问题\r\n"}}},
                        {"delete", QJsonArray{"changelog/obsolete.txt"}}},
            QJsonObject{
                {"versionCode", 8},
                {"versionName", "3.2.0"},
                {"files", QJsonObject{{"readme.txt", "3.2.0\r\n"}, {"voices/zh/paid.txt", "已收款\r\n"}}}}};
        QVERIFY(m_sandbox.control("update", QJsonObject{{"packages", packages}}).value("ok").toBool());

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = dir.filePath("Pelto Desk");
        QVERIFY(QDir().mkpath(program + "/changelog"));
        const QString mainProgram = program + "/PeltoDesk.exe";
        QVERIFY(QFile::copy(besideTest("Update.exe"), program + "/Update.exe"));
        QVERIFY(QFile::copy(besideTest("update_stand_in_main.exe"), mainProgram));
        QVERIFY(QFile::copy(besideTest(PELTO_EXTRA_CA), program + "/" PELTO_EXTRA_CA));
        QVERIFY(writeFile(program + "/readme.txt", "3.1.2\r\n"));
        QVERIFY(writeFile(program + "/keep.txt", "keep"));
        QVERIFY(writeFile(program + "/changelog/obsolete.txt", "obsolete"));

        // The command line the main program gives it, with the main program's own path.
        const QString base = QString::fromLatin1(m_sandbox.baseUrl());
        QProcess update;
        update.setProgram(program + "/Update.exe");
        update.setArguments({base, base + "/api/Rest/checkUpdate", "pc_v3", "6", "8", mainProgram});
        update.setWorkingDirectory(program);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_FORCE_STDERR_LOGGING", "1");
        update.setProcessEnvironment(environment);
        update.start();
        QVERIFY2(update.waitForStarted(30000), qPrintable(update.errorString()));

        platform::Desktop& desktop = platform::desktop();
        platform::WindowHandle window = 0;
        QTRY_VERIFY_WITH_TIMEOUT((window = updateWindow(desktop, update.processId())) != 0, 30000);

        // The window says "更新已完成，请启动程序" when the run has ended; Update's log, on its standard
        // error, says it too, in the system's 8-bit code page (where that code page has no Chinese,
        // the same characters are lost on both sides).
        const QByteArray ended =
            "Update: the run ended: " + QStringLiteral("更新已完成，请启动程序").toLocal8Bit();
        QByteArray log;
        QVERIFY2(QTest::qWaitFor(
                     [&update, &log, &ended]() {
                         log += update.readAllStandardError();
                         return log.contains(ended) || update.state() == QProcess::NotRunning;
                     },
                     60000),
                 log.constData());
        QVERIFY2(log.contains(ended), log.constData());
        // Enter until Update ends (a key pressed while the window was not yet in front is lost).
        for (int attempt = 0; attempt < 10 && update.state() != QProcess::NotRunning; ++attempt) {
            pressEnter(window);
            update.waitForFinished(1000);
        }
        QCOMPARE(update.state(), QProcess::NotRunning);
        QCOMPARE(update.exitStatus(), QProcess::NormalExit);

        // The packages' files, over the folder; what the first deletes is gone; the rest stays.
        QCOMPARE(readFile(program + "/readme.txt"), QByteArray("3.2.0\r\n"));
        QCOMPARE(readFile(program + "/changelog/3.1.3.txt"), QByteArray("修复若干问题\r\n"));
        QCOMPARE(readFile(program + "/voices/zh/paid.txt"), QByteArray("已收款\r\n"));
        QVERIFY(!QFile::exists(program + "/changelog/obsolete.txt"));
        QCOMPARE(readFile(program + "/keep.txt"), QByteArray("keep"));
        const QStringList names =
            QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY2(names.filter(QRegularExpression("^update\\.(zip|xml)$|\\.update-")).isEmpty(),
                 qPrintable(names.join(", ")));
        QCOMPARE(m_sandbox.requests("/api/Rest/checkUpdate").size(), 2); // at 8 the chain ends

        // The main program, started from its path in the program folder, without arguments.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(program + "/marker"), 15000);
        const QStringList marker = QString::fromLocal8Bit(readFile(program + "/marker")).split('\n');
        QCOMPARE(marker.value(0), QStringLiteral("started"));
        QCOMPARE(QDir::fromNativeSeparators(marker.value(1).mid(int(strlen("argv[0] ")))).toLower(),
                 mainProgram.toLower());
        QCOMPARE(QDir::fromNativeSeparators(marker.value(2).mid(int(strlen("cwd ")))).toLower(),
                 program.toLower());
    }
};

QTEST_MAIN(TestUpdateExe)
#include "tst_updateexe.moc"
