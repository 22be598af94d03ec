// Memory of the program idle after a login, against a bare Qt Widgets window, both offscreen:
// the program (login_idle_probe: the whole program on the platform fakes, against the sandbox
// over TLS) logs in through its login window, waits until the websocket is up and then for the
// idle time; the bare window (minimal_paint_probe) waits the same time after it is shown. Then
// each process's resident (RSS) and proportional (PSS) memory is read from
// /proc/<pid>/smaps_rollup. The medians of the runs, the two programs started in turn (after one
// round that is not counted).
//
//   bench_idlememory [runs] [idle ms]      (default 5 runs, 5000 ms)
#include "paint_probe.h"

#include "SandboxProcess.h"
#include "TempProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Memory {
    double rssMb = -1;
    double pssMb = -1;
    double anonymousMb = -1; // memory of the process's own, not backed by a file
};

// A field of smaps_rollup in MB ("Rss:  12345 kB"); -1 when it is missing.
double rollupField(const QByteArray& rollup, const QByteArray& name) {
    for (const QByteArray& line : rollup.split('\n')) {
        if (!line.startsWith(name + ':'))
            continue;
        const QList<QByteArray> parts = line.mid(name.size() + 1).simplified().split(' ');
        return parts.isEmpty() ? -1 : parts.first().toDouble() / 1024.0;
    }
    return -1;
}

Memory readMemory(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Memory memory;
    if (!file.open(QIODevice::ReadOnly))
        return memory;
    const QByteArray rollup = file.readAll();
    memory.rssMb = rollupField(rollup, "Rss");
    memory.pssMb = rollupField(rollup, "Pss");
    memory.anonymousMb = rollupField(rollup, "Anonymous");
    return memory;
}

// Starts program, waits for its idle line and reads its memory; rssMb -1 when it failed.
Memory idleMemory(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    Memory memory;
    bool idle = false;
    while (!idle && process.waitForReadyRead(60000)) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line == kIdleLine) {
                idle = true;
                break;
            }
            if (line.startsWith("FAILED"))
                std::fprintf(stderr, "bench_idlememory: %s\n", line.constData());
        }
    }
    if (idle)
        memory = readMemory(process.processId());
    process.kill();
    process.waitForFinished();
    return memory;
}

// One program measured, and its figures.
struct Probe {
    const char* name;
    QString program;
    std::vector<double> rss, pss, anonymous;

    Memory medians() const {
        Memory memory;
        memory.rssMb = median(rss);
        memory.pssMb = median(pss);
        memory.anonymousMb = median(anonymous);
        return memory;
    }
};

// Runs the probes in turn, runs rounds of one start each (after one round that is not counted),
// so that a change of the machine's load between rounds falls on all of them alike.
bool measureInterleaved(std::vector<Probe>* probes, const QStringList& arguments,
                        const QProcessEnvironment& environment, int runs) {
    for (int round = 0; round <= runs; ++round) {
        for (Probe& probe : *probes) {
            const Memory memory = idleMemory(probe.program, arguments, environment);
            if (memory.rssMb < 0) {
                std::fprintf(stderr, "bench_idlememory: %s never became idle\n", probe.name);
                return false;
            }
            if (round == 0)
                continue; // warm-up, not counted
            probe.rss.push_back(memory.rssMb);
            probe.pss.push_back(memory.pssMb);
            probe.anonymous.push_back(memory.anonymousMb);
        }
    }
    for (const Probe& probe : *probes) {
        const Memory memory = probe.medians();
        std::printf("%-24s RSS %7.1f MB  PSS %7.1f MB  anonymous %7.1f MB  (medians of %d runs)\n",
                    probe.name, memory.rssMb, memory.pssMb, memory.anonymousMb, runs);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const int idleMs = argc > 2 ? std::max(0, QString::fromLocal8Bit(argv[2]).toInt()) : 5000;
    SandboxProcess sandbox;
    if (!sandbox.start()) {
        std::fprintf(stderr, "bench_idlememory: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    TempProgramDir programDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PELTO_BENCH_DIR"), programDir.path());
    environment.insert(QStringLiteral("PELTO_BENCH_BASE_URL"), QString::fromLatin1(sandbox.baseUrl()));
    environment.insert(QStringLiteral("PELTO_BENCH_SOCKET_URL"), QString::fromLatin1(sandbox.socketUrl()));
    const QDir bin(QCoreApplication::applicationDirPath());
    const QStringList idle{QStringLiteral("--idle"), QString::number(idleMs)};

    std::vector<Probe> probes{
        {"bare Qt Widgets window", bin.filePath(QStringLiteral("minimal_paint_probe")), {}, {}, {}},
        {"logged in, idle", bin.filePath(QStringLiteral("login_idle_probe")), {}, {}, {}},
    };
    if (!measureInterleaved(&probes, idle, environment, runs))
        return 1;
    const Memory bare = probes[0].medians();
    const Memory program = probes[1].medians();
    std::printf("more than the bare window: RSS %.1f MB, PSS %.1f MB (goal 30 MB at most)\n",
                program.rssMb - bare.rssMb, program.pssMb - bare.pssMb);
    return 0;
}
