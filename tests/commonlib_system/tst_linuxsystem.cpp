// The Linux backend of System, for real on this machine: processes, ending one, the autostart
// file, elevation, hardware facts, hidden commands and the crash file.
#include "SystemUtil.h"
#include "TempProgramDir.h"
#include "platform/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const kSleepChild = "--child-sleep";
const char* const kFindChild = "--child-find";

// Child modes of this executable, run by the tests below.
int runChild(char** argv) {
    if (std::strcmp(argv[1], kSleepChild) == 0) {
        ::sleep(60);
        return 0;
    }
    if (std::strcmp(argv[1], kFindChild) == 0) {
        std::printf("%lld\n", static_cast<long long>(SystemUtil::FindProcess()));
        return 0;
    }
    return 2;
}

QString ownPath() {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// Starts this executable (or a copy) as a sleeping child.
bool startSleeper(QProcess& process, const QString& program) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                       QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin"));
    process.setProcessEnvironment(environment);
    process.start(program, {QString::fromLatin1(kSleepChild)});
    return process.waitForStarted(5000);
}

bool listed(qint64 pid, std::string* path = nullptr, std::string* owner = nullptr) {
    std::vector<platform::ProcessInfo> list;
    if (!platform::system().processes(list))
        return false;
    for (const platform::ProcessInfo& p : list)
        if (p.pid == pid) {
            if (path)
                *path = p.exePath;
            if (owner)
                *owner = p.owner;
            return true;
        }
    return false;
}

} // namespace

class TestLinuxSystem : public QObject {
    Q_OBJECT
private slots:
    void processListHoldsThisProcess();
    void findAndEndAnotherInstance();
    void sameNameElsewhereIsNotFound();
    void instanceFoundByFileNotName();
    void replacedExecutableIsStillAnInstance();
    void endProcessRefusesGroupIds();
    void autoStartFile();
    void autoStartRefusesUnsafeNames();
    void elevationIsEffectiveRoot();
    void hardwareFacts();
    void hiddenCommands();
    void hiddenCommandReapedElsewhereHasNoExitCode();
    void wmicThroughRealCommand();
    void crashWritesDumpFile();
};

void TestLinuxSystem::processListHoldsThisProcess() {
    platform::System& system = platform::system();
    QCOMPARE(system.currentProcessId(), qint64(::getpid()));
    QCOMPARE(QString::fromStdString(system.currentExecutablePath()), ownPath());
    std::string path;
    std::string owner;
    QVERIFY(listed(::getpid(), &path, &owner));
    QCOMPARE(QString::fromStdString(path), ownPath());
    QCOMPARE(owner, std::to_string(::getuid()));
    QVERIFY(listed(::getppid()));
    QCOMPARE(SystemUtil::FindProcess(), qint64(0)); // only this one runs from this file
}

void TestLinuxSystem::findAndEndAnotherInstance() {
    QProcess child;
    QVERIFY(startSleeper(child, ownPath()));
    const qint64 pid = child.processId();
    QTRY_COMPARE(SystemUtil::FindProcess(), pid);
    QVERIFY(SystemUtil::killProcess(pid));
    QVERIFY(child.waitForFinished(5000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QTRY_COMPARE(SystemUtil::FindProcess(), qint64(0));
}

void TestLinuxSystem::sameNameElsewhereIsNotFound() {
    TempProgramDir dir;
    const QString copy = dir.filePath(QFileInfo(ownPath()).fileName());
    QVERIFY(QFile::copy(ownPath(), copy));
    QProcess child;
    QVERIFY(startSleeper(child, copy));
    std::string path;
    QTRY_VERIFY(listed(child.processId(), &path) && QString::fromStdString(path) == copy);
    QCOMPARE(SystemUtil::FindProcess(), qint64(0));
    QVERIFY(SystemUtil::killProcess(child.processId()));
    QVERIFY(child.waitForFinished(5000));
}

// A hard link under another name is the same file: the same program.
void TestLinuxSystem::instanceFoundByFileNotName() {
    const QString link = ownPath() + QStringLiteral(".other-name-%1").arg(::getpid());
    QVERIFY(::link(QFile::encodeName(ownPath()).constData(), QFile::encodeName(link).constData()) == 0);
    QProcess child;
    const bool started = startSleeper(child, link);
    QFile::remove(link);
    QVERIFY(started);
    QTRY_COMPARE(SystemUtil::FindProcess(), child.processId());
    QVERIFY(SystemUtil::killProcess(child.processId()));
    QVERIFY(child.waitForFinished(5000));
}

// An instance started before an update replaced the executable shows it as "(deleted)"; the new
// program started from the same path still finds it.
void TestLinuxSystem::replacedExecutableIsStillAnInstance() {
    TempProgramDir dir;
    const QString program = dir.filePath(QStringLiteral("PeltoDesk"));
    QVERIFY(QFile::copy(ownPath(), program));
    QProcess old;
    QVERIFY(startSleeper(old, program));
    std::string listedPath;
    QTRY_VERIFY(listed(old.processId(), &listedPath) && QString::fromStdString(listedPath) == program);

    const QString update = program + QStringLiteral(".new");
    QVERIFY(QFile::copy(ownPath(), update));
    QVERIFY(::rename(QFile::encodeName(update).constData(), QFile::encodeName(program).constData()) == 0);
    QTRY_VERIFY(listed(old.processId(), &listedPath) &&
                QString::fromStdString(listedPath).endsWith(QStringLiteral(" (deleted)")));

    QProcess finder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                       QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin"));
    finder.setProcessEnvironment(environment);
    finder.start(program, {QString::fromLatin1(kFindChild)});
    QVERIFY(finder.waitForFinished(10000));
    QCOMPARE(finder.readAllStandardOutput().trimmed(), QByteArray::number(old.processId()));

    QVERIFY(SystemUtil::killProcess(old.processId()));
    QVERIFY(old.waitForFinished(5000));
}

void TestLinuxSystem::endProcessRefusesGroupIds() {
    // kill(2) reads 0 and negative ids as process groups (-1: every process): never sent.
    platform::System& system = platform::system();
    QVERIFY(!system.endProcess(0));
    QVERIFY(!system.endProcess(-1));
    QVERIFY(!system.endProcess(-std::int64_t(::getpgrp())));
    QVERIFY(!system.endProcess(std::int64_t(1) << 40));
    QVERIFY(!SystemUtil::killProcess(0));
}

void TestLinuxSystem::autoStartFile() {
    TempProgramDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    platform::System& system = platform::system();
    const QString file = home.filePath("autostart/PeltoDesk.desktop");

    QVERIFY(system.setAutoStart("PeltoDesk", "/opt/pelto desk/PeltoDesk", false)); // nothing there
    QVERIFY(!QFileInfo::exists(home.filePath("autostart/PeltoDesk.desktop")));

    QVERIFY(system.setAutoStart("PeltoDesk", "/opt/pelto desk/50%$x\"q\\PeltoDesk", true));
    QVERIFY(system.hasAutoStart("PeltoDesk"));
    QFile entry(file);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = entry.readAll().split('\n');
    QVERIFY(lines.contains("[Desktop Entry]"));
    QVERIFY(lines.contains("Type=Application"));
    QVERIFY(lines.contains("Name=PeltoDesk"));
    // Quoted as one argument: ", $ and \ escaped in the quotes, \ doubled again by the string
    // escape of the value, % doubled.
    QVERIFY(lines.contains("Exec=\"/opt/pelto desk/50%%\\\\$x\\\\\"q\\\\\\\\PeltoDesk\""));
    entry.close();

    QVERIFY(system.setAutoStart("PeltoDesk", "/opt/pelto/PeltoDesk", true)); // replaces
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().contains("Exec=\"/opt/pelto/PeltoDesk\"\n"));
    entry.close();

    QCoreApplication::setApplicationName(QStringLiteral("PeltoDesk"));
    QVERIFY(SystemUtil::setAutoStart(true));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().contains("Exec=\"" + ownPath().toUtf8() + "\"\n"));
    entry.close();
    QVERIFY(SystemUtil::setAutoStart(false));
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!system.hasAutoStart("PeltoDesk"));
    QCOMPARE(QDir(home.filePath("autostart")).entryList(QDir::Files | QDir::Hidden).size(), 0);
    qunsetenv("XDG_CONFIG_HOME");
}

void TestLinuxSystem::autoStartRefusesUnsafeNames() {
    TempProgramDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    platform::System& system = platform::system();
    for (const char* name : {"", "../escape", "a/b", ".hidden", "line\nbreak"})
        QVERIFY2(!system.setAutoStart(name, "/opt/pelto/PeltoDesk", true), name);
    QVERIFY(!system.setAutoStart("PeltoDesk", "/opt/pelto\n[Other]", true));
    QVERIFY(!system.setAutoStart("PeltoDesk", "", true));
    QVERIFY(QDir(home.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    QVERIFY(!QFileInfo::exists(home.filePath("escape.desktop")));
    qunsetenv("XDG_CONFIG_HOME");
}

void TestLinuxSystem::elevationIsEffectiveRoot() {
    QCOMPARE(SystemUtil::IsRunasAdmin(), ::geteuid() == 0);
}

void TestLinuxSystem::hardwareFacts() {
    platform::CpuIdRegisters leaf0;
#if defined(__x86_64__) || defined(__i386__)
    QVERIFY(platform::system().cpuid(0, 0, leaf0));
    QVERIFY(leaf0.eax >= 1); // leaf 1 exists
    QVERIFY(platform::system().cpuid(1, 0, leaf0));
    QVERIFY(!platform::system().cpuid(0x7fffffff, 0, leaf0)); // above the highest leaf
#endif
    const QString cpu = SystemUtil::get_cpuId();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{16}$")).match(cpu).hasMatch());

    bool sawLoopback = false;
    for (const platform::NetworkAdapter& adapter : platform::system().networkAdapters())
        sawLoopback = sawLoopback || (adapter.loopback && adapter.name == "lo");
    QVERIFY(sawLoopback);
    const QString mac = SystemUtil::get_mac();
    QVERIFY(mac.isEmpty() || QRegularExpression(QStringLiteral("^([0-9A-F]{2})+$")).match(mac).hasMatch());
    const QString code = SystemUtil::getDeviceCode();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{16}$")).match(code).hasMatch());
    QCOMPARE(SystemUtil::getDeviceCode(), code);
}

void TestLinuxSystem::hiddenCommands() {
    platform::System& system = platform::system();
    platform::CommandResult echo = system.runHidden({"echo", "a;b", "$(id)"}, 5000);
    QVERIFY(echo.started);
    QVERIFY(echo.finished);
    QCOMPARE(echo.exitCode, 0);
    QCOMPARE(QString::fromStdString(echo.standardOutput), QStringLiteral("a;b $(id)\n")); // no shell

    platform::CommandResult failing = system.runHidden({"false"}, 5000);
    QVERIFY(failing.finished);
    QCOMPARE(failing.exitCode, 1);

    QElapsedTimer timer;
    timer.start();
    platform::CommandResult slow = system.runHidden({"sleep", "20"}, 200);
    QVERIFY(slow.started);
    QVERIFY(!slow.finished);
    QVERIFY(timer.elapsed() < 10000);

    platform::CommandResult missing = system.runHidden({"no-such-program-pelto"}, 1000);
    QVERIFY(!missing.started);
    QVERIFY(!system.runHidden({}, 1000).started);
}

// A process that ignores SIGCHLD never learns its children's exit codes: the command is reported
// ended, never as having succeeded.
void TestLinuxSystem::hiddenCommandReapedElsewhereHasNoExitCode() {
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    QCOMPARE(::sigaction(SIGCHLD, &ignore, &previous), 0);
    const platform::CommandResult failing = platform::system().runHidden({"false"}, 5000);
    ::sigaction(SIGCHLD, &previous, nullptr);
    QVERIFY(failing.started);
    QVERIFY(failing.finished);
    QCOMPARE(failing.exitCode, -1);
}

void TestLinuxSystem::wmicThroughRealCommand() {
    QCOMPARE(SystemUtil::getWMIC(QStringLiteral("echo SerialNumber\r\n  PF1-23 serialnumber")),
             QStringLiteral("PF1-23"));
}

void TestLinuxSystem::crashWritesDumpFile() {
    TempProgramDir dir;
    const QString folder = dir.filePath("Log/Dmp");
    QProcess child;
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/crash_child"), {folder});
    QVERIFY(child.waitForStarted(5000));
    const qint64 pid = child.processId();
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const QStringList dumps = QDir(folder).entryList({QStringLiteral("Dump_*.dmp")}, QDir::Files);
    QCOMPARE(dumps.size(), 1);
    const QRegularExpression name(QStringLiteral("^Dump_(\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2})\\.dmp$"));
    const QRegularExpressionMatch match = name.match(dumps.first());
    QVERIFY2(match.hasMatch(), qPrintable(dumps.first()));
    const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    QVERIFY(stamp.isValid());
    QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 120); // local time
    QFile dump(folder + QLatin1Char('/') + dumps.first());
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QByteArray report = dump.readAll();
    QVERIFY(report.contains("signal " + QByteArray::number(SIGSEGV)));
    QVERIFY(report.contains("pid " + QByteArray::number(pid)));

    QFile marker(folder + QStringLiteral("/after-write"));
    QVERIFY(marker.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(marker.readAll()), QStringLiteral("1 ") + dump.fileName());
    // The signal handler took no memory (the heap may be what crashed).
    QFile allocations(folder + QStringLiteral("/allocations"));
    QVERIFY(allocations.open(QIODevice::ReadOnly));
    QCOMPARE(allocations.readAll(), QByteArray());
}

int main(int argc, char** argv) {
    if (argc > 1 && std::strncmp(argv[1], "--child-", 8) == 0)
        return runChild(argv);
    QCoreApplication app(argc, argv);
    TestLinuxSystem test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_linuxsystem.moc"
