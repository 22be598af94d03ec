// Process start to the first paint of the login window, against a bare Qt Widgets window, both
// offscreen: the median of ten runs each, the programs started in turn (after one round that is
// not counted). A third
// program shows the bare window while loading PeltoDesk's libraries, which tells the cost of
// loading them apart from the program's own start-up work.
//
//   bench_loginpaint [runs]
#include "paint_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds from the start of the process to its paint line; -1 when it never came.
double timeToPaint(const QString& program, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, QStringList());
    while (process.waitForReadyRead(30000)) {
        while (process.canReadLine()) {
            if (process.readLine().trimmed() == kPaintedLine) {
                const double ms = double(clock.nsecsElapsed()) / 1e6;
                process.waitForFinished(10000);
                return ms;
            }
        }
    }
    process.kill();
    process.waitForFinished();
    return -1;
}

// One program measured, and its times.
struct Probe {
    const char* name;
    QString program;
    std::vector<double> times;
};

void printResult(const Probe& probe) {
    std::printf("%-24s median %8.1f ms  (min %.1f, max %.1f, %d runs)\n", probe.name, median(probe.times),
                *std::min_element(probe.times.begin(), probe.times.end()),
                *std::max_element(probe.times.begin(), probe.times.end()), int(probe.times.size()));
}

// Runs the probes in turn, runs rounds of one start each (after one round that is not counted),
// so that a change of the machine's load between rounds falls on all of them alike.
bool measureInterleaved(std::vector<Probe>* probes, const QProcessEnvironment& environment, int runs) {
    for (int round = 0; round <= runs; ++round) {
        for (Probe& probe : *probes) {
            const double ms = timeToPaint(probe.program, environment);
            if (ms < 0) {
                std::fprintf(stderr, "bench_loginpaint: %s never painted\n", probe.name);
                return false;
            }
            if (round > 0) // the first round warms the caches
                probe.times.push_back(ms);
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    QTemporaryDir programDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PELTO_BENCH_DIR"), programDir.path());
    const QDir bin(QCoreApplication::applicationDirPath());

    std::vector<Probe> probes{
        {"bare Qt Widgets window", bin.filePath(QStringLiteral("minimal_paint_probe")), {}},
        {"bare, program libraries", bin.filePath(QStringLiteral("libs_paint_probe")), {}},
        {"login window", bin.filePath(QStringLiteral("login_paint_probe")), {}},
    };
    if (!measureInterleaved(&probes, environment, runs))
        return 1;
    for (const Probe& probe : probes)
        printResult(probe);
    const double bare = median(probes[0].times);
    const double libraries = median(probes[1].times);
    const double login = median(probes[2].times);
    std::printf("ratio                    %8.2fx (target 1.5x at most)\n", login / bare);
    std::printf("loading the libraries    %8.1f ms; the program's own start-up %.1f ms\n", libraries - bare,
                login - libraries);
    return 0;
}
