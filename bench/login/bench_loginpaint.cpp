// Process start to the first paint of the login window, against a bare Qt Widgets window, both
// offscreen: the median of ten runs each (after one run each that is not counted). A third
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool measure(const char* name, const QString& program, const QProcessEnvironment& environment, int runs,
             double* result) {
    if (timeToPaint(program, environment) < 0) { // warm-up, not counted
        std::fprintf(stderr, "bench_loginpaint: %s never painted\n", name);
        return false;
    }
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = timeToPaint(program, environment);
        if (ms < 0) {
            std::fprintf(stderr, "bench_loginpaint: %s never painted\n", name);
            return false;
        }
        times.push_back(ms);
    }
    *result = median(times);
    std::printf("%-22s median %8.1f ms  (min %.1f, max %.1f, %d runs)\n", name, *result,
                *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
                runs);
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

    double bare = 0;
    double libraries = 0;
    double login = 0;
    if (!measure("bare Qt Widgets window", bin.filePath(QStringLiteral("minimal_paint_probe")), environment,
                 runs, &bare) ||
        !measure("bare, program libraries", bin.filePath(QStringLiteral("libs_paint_probe")), environment,
                 runs, &libraries) ||
        !measure("login window", bin.filePath(QStringLiteral("login_paint_probe")), environment, runs,
                 &login))
        return 1;
    std::printf("ratio                  %8.2fx (target 1.5x at most)\n", login / bare);
    std::printf("loading the libraries  %8.1f ms; the program's own start-up %.1f ms\n", libraries - bare,
                login - libraries);
    return 0;
}
