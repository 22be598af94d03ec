// The program as it starts (single instance, assembly, log handler, style sheet, login window),
// ended at the login window's first paint. The program folder is PELTO_BENCH_DIR.
#include "paint_probe.h"

#include "shell/ProgramStart.h"

#include "AppPaths.h"

#include <QCoreApplication>

namespace {
void watchLoginWindow() {
    static FirstPaintWatcher watcher("LoginForm");
    QCoreApplication::instance()->installEventFilter(&watcher);
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(watchLoginWindow)

int main(int argc, char* argv[]) {
    AppPaths::setBaseDir(QString::fromLocal8Bit(qgetenv("PELTO_BENCH_DIR")));
    return startProgram(argc, argv);
}
