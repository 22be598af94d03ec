#include "ProgramStart.h"

#include "InitLogic.h"
#include "LogHandler.h"
#include "SingleApplication.h"
#include "ThemeStyle.h"

#include "AppInfo.h"
#include "session/CoreTimings.h"
#include "ui/KvRunnable.h"

#include "AppPaths.h"
#include "SystemUtil.h"

#include <QThreadPool>
#include <QTimer>
#include <QtDebug>

#include <cstdio>
#include <cstdlib>

void killStaleInstance() {
    const qint64 pid = SystemUtil::FindProcess();
    if (pid <= 0)
        return;
    qInfo("single instance: ending the stale instance %lld", static_cast<long long>(pid));
    SystemUtil::killProcess(pid);
}

int startProgram(int argc, char** argv, const StartOptions& options) {
    // The notice of a crash is shown by this program started anew for it, and nothing else.
    if (SystemUtil::showCrashNoticeIfAsked())
        return 0;
    // Before the application object: Qt reads ":/qt/etc/qt.conf" while it is made.
    initAppResources();
    SingleApplication app(argc, argv);
    if (app.isRunning && app.isAnswered)
        return 0;
    // The program runs until exitApp, with or without a visible window.
    QApplication::setQuitOnLastWindowClosed(false);

    const PlatformFakes fakes = assembleProgram(options.backends);
    QThreadPool::globalInstance()->start(new KvRunnable(&killStaleInstance), 0);
    if (!SystemUtil::installCrashDumpWriter(AppPaths::filePath(QStringLiteral("/Log/Dmp")),
                                            QStringLiteral("温馨提示"), QStringLiteral("程序遇到了点问题")))
        qCritical("start: the crash-file writer could not be set up");
    installLogHandler();
    ThemeStyle::apply(&app);

    // The login window writes the start-up line and starts the start-up task once it has painted.
    InitLogic::showLoginForm();
    if (options.afterStart) {
        const auto afterStart = options.afterStart;
        QTimer::singleShot(0, &app, [afterStart, fakes]() { afterStart(fakes); });
    }

    const int result = InitLogic::isExiting() ? 0 : app.exec();
    QThreadPool::globalInstance()->waitForDone(CoreTimings::current().exitPoolWaitMs);
    std::fflush(nullptr);
    std::_Exit(InitLogic::isExiting() ? 0 : result);
}
