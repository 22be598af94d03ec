// A small program that runs the real start-up function, for the tests that need whole processes:
// the single-instance guard, the log files of a process that ends, its crash file and its exit.
// It reports on stdout, one word a line: READY once its event loop runs, FORM or CHECKOUT when
// another instance brought it forward, and at exit what was still running.
//
//   core_probe [--fakes] [--dir=FOLDER] [--connect-ms=N] [--answer-ms=N] [--grace-ms=N]
//              [--busy-ms=N] [--logged-in] [--fatal] [--crash] [--exit]
#include "session/CoreTimings.h"
#include "shell/InitLogic.h"
#include "shell/ProgramStart.h"

#include "model/GlobalConst.h"
#include "model/LoginResult.h"
#include "service/CacheManage.h"
#include "ui/KvRunnable.h"
#include "ui/KvUiManage.h"

#include "AppPaths.h"
#include "SystemUtil.h"
#include "platform/fake/FakeKeyboardHookSource.h"
#include "scanner/ScannerHook.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

void say(const char* word) {
    std::printf("%s\n", word);
    std::fflush(stdout);
}

// The current form of a probe that is not logged in: it reports being brought forward.
class ProbeForm : public QWidget {
protected:
    void showEvent(QShowEvent*) override { say("FORM"); }
};

struct Options {
    bool fakes = false;
    int busyMs = 0;
    bool loggedIn = false;
    bool fatal = false;
    bool crash = false;
    bool exit = false;
};

bool intOption(const char* arg, const char* name, int* value) {
    const std::size_t length = std::strlen(name);
    if (std::strncmp(arg, name, length) != 0)
        return false;
    *value = std::atoi(arg + length);
    return true;
}

void afterStart(const Options& options, const PlatformFakes& fakes) {
    if (options.loggedIn) {
        CacheManage::getInstance()->replaceLoginResult(new LoginResult());
        InitLogic::getInstance()->links.setShowCheckout([]() { say("CHECKOUT"); });
    } else {
        QWidget* form = new ProbeForm();
        form->resize(200, 100);
        KvUiManage::getInstance()->currentForm = form;
    }
    if (options.exit) {
        // What must be gone when the process ends, and a transfer that never finishes.
        ScannerHook::getInstance()->Start();
        QObject::connect(KvUiManage::getInstance(), &KvUiManage::refresh_tray_icon,
                         [](int state) { say(state == -1 ? "TRAY-DELETED" : "TRAY"); });
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [fakes]() {
            say(fakes.keyboard && !fakes.keyboard->isInstalled() ? "HOOK-OFF" : "HOOK-ON");
        });
        QThreadPool::globalInstance()->start(new KvRunnable([]() { QThread::sleep(120); }), 0);
    }
    say("READY");
    if (options.busyMs > 0)
        QThread::msleep(static_cast<unsigned long>(options.busyMs));
    if (options.fatal)
        qFatal("probe fatal line");
    if (options.crash) {
#ifdef Q_OS_WIN
        // What a crash is on Windows: an exception that nothing handles.
        RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
#else
        std::raise(SIGSEGV);
#endif
    }
    if (options.exit) {
        qInfo("probe last line");
        InitLogic::exitApp(true);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // Started anew by its own crash to show the notice (what the program does first).
    if (SystemUtil::showCrashNoticeIfAsked())
        return 0;
    Options options;
    CoreTimings timings;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--fakes") == 0)
            options.fakes = true;
        else if (std::strncmp(arg, "--dir=", 6) == 0)
            AppPaths::setBaseDir(QString::fromLocal8Bit(arg + 6));
        else if (std::strcmp(arg, "--logged-in") == 0)
            options.loggedIn = true;
        else if (std::strcmp(arg, "--fatal") == 0)
            options.fatal = true;
        else if (std::strcmp(arg, "--crash") == 0)
            options.crash = true;
        else if (std::strcmp(arg, "--exit") == 0)
            options.exit = true;
        else if (!intOption(arg, "--connect-ms=", &timings.instanceConnectMs) &&
                 !intOption(arg, "--answer-ms=", &timings.instanceAnswerMs) &&
                 !intOption(arg, "--grace-ms=", &timings.instanceBusyGraceMs) &&
                 !intOption(arg, "--busy-ms=", &options.busyMs))
            return 2;
    }
    CoreTimings::set(timings);
    // A made-up login asks nothing of a service: whatever answers on the build's service address
    // (the demo sandbox of a developer) would end it. A closed port refuses its requests.
    if (options.loggedIn)
        GlobalConst::setServiceAddressesForTesting("https://127.0.0.1:9", "wss://127.0.0.1:9");
    StartOptions start;
    start.backends = options.fakes ? PlatformBackends::Fakes : PlatformBackends::Native;
    start.afterStart = [options](const PlatformFakes& fakes) { afterStart(options, fakes); };
    return startProgram(argc, argv, start);
}
