#pragma once

#include <QString>
#include <QStringList>

class QApplication;

// Makes Update's resources (the window's icons) available; the program calls it once at start.
void initUpdateResources();

namespace updater {

class QtUpdateExe;

// Update's start: the command line, the proxy, the window.
class UpdateProgram {
public:
    static const QString MSG_START_FAILED; // "启动更新程序失败"

    // Reads arguments (those after the program's name). When they are not usable (fewer than six,
    // or no "https" check-update address) it shows the box "启动更新程序失败" titled "温馨提示",
    // waits for it and gives null. Otherwise it makes them this run's UpdateArgs and gives the
    // shown window (the caller owns it); the run's requests go through the proxy of arguments 7
    // and 8 when they are given.
    static QtUpdateExe* start(const QStringList& arguments, const QString& programDir);

    // The whole program on app: start, then the event loop until the window closes. Exit code 0.
    static int run(QApplication& app);
};

} // namespace updater
