// The log's cost to the caller of qInfo (median and 99th percentile) and the lines per second that
// reach the day's file, against a bare QFile append of the same lines on the calling thread
// (opened, appended and closed per line, as the log does, and once kept open).
//
//   bench_log [lines]
#include "shell/LogHandler.h"

#include "AppPaths.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Figures {
    double medianNs = 0;
    double p99Ns = 0;
    double linesPerSecond = 0;
};

// Calls write once per line, timing each call; finish runs after the last one and counts into
// the throughput (the log's queued lines are written by then).
Figures measure(int lines, const std::function<void(int)>& write, const std::function<void()>& finish) {
    std::vector<double> costs;
    costs.reserve(static_cast<std::size_t>(lines));
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < lines; ++i) {
        QElapsedTimer call;
        call.start();
        write(i);
        costs.push_back(double(call.nsecsElapsed()));
    }
    finish();
    const double seconds = double(total.nsecsElapsed()) / 1e9;
    std::sort(costs.begin(), costs.end());
    Figures figures;
    figures.medianNs = costs[costs.size() / 2];
    figures.p99Ns = costs[std::min(costs.size() - 1, costs.size() * 99 / 100)];
    figures.linesPerSecond = lines / seconds;
    return figures;
}

QString lineText(int i) {
    return QStringLiteral("HTTP:UUID=4d0ddfe7613c4f5b99f1e3abd9c47ac6;POST_DATA=收款 %1 元").arg(i);
}

int countLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().count("\r\n");
}

void print(const char* name, const Figures& f) {
    std::printf("%-34s %12.0f %12.0f %14.0f\n", name, f.medianNs, f.p99Ns, f.linesPerSecond);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;
    QTemporaryDir dir;
    AppPaths::setBaseDir(dir.path());
    const QString today =
        dir.filePath(QStringLiteral("Log/%1.log").arg(QDate::currentDate().toString(Qt::ISODate)));
    std::printf("%d lines, %d pool threads\n", lines, QThreadPool::globalInstance()->maxThreadCount());
    std::printf("%-34s %12s %12s %14s\n", "", "median ns", "p99 ns", "lines/s");

    // Warm up the pool, the folder and the time formatting.
    const QtMessageHandler previous = installLogHandler();
    for (int i = 0; i < 200; ++i)
        qInfo("%s", qPrintable(lineText(i)));
    QThreadPool::globalInstance()->waitForDone();
    QFile::remove(today);

    const Figures logged = measure(
        lines, [](int i) { qInfo("%s", lineText(i).toUtf8().constData()); },
        []() { QThreadPool::globalInstance()->waitForDone(); });
    qInstallMessageHandler(previous);
    const int written = countLines(today);
    print("qInfo through the log handler", logged);

    const QString bare = dir.filePath(QStringLiteral("bare.log"));
    const Figures perLine = measure(
        lines,
        [&bare](int i) {
            QFile file(bare);
            if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
                QTextStream out(&file);
                out << QStringLiteral("2024-05-31 23:59:59,999 [Info] ") << lineText(i)
                    << QStringLiteral("\r\n");
            }
        },
        []() {});
    print("bare QFile append, open per line", perLine);

    const QString kept = dir.filePath(QStringLiteral("kept.log"));
    QFile keptFile(kept);
    keptFile.open(QIODevice::WriteOnly | QIODevice::Append);
    QTextStream keptOut(&keptFile);
    const Figures keptOpen = measure(
        lines,
        [&keptOut](int i) {
            keptOut << QStringLiteral("2024-05-31 23:59:59,999 [Info] ") << lineText(i)
                    << QStringLiteral("\r\n");
            keptOut.flush();
        },
        []() {});
    keptFile.close();
    print("bare QFile append, kept open", keptOpen);

    std::printf("lines in the day's file: %d of %d\n", written, lines);
    return written == lines ? 0 : 1;
}
