// The GUI thread and the memory while a websocket peer floods the connection (the sandbox's
// hostile port), on one websocket backend, one flood per run (so that each run starts from the
// same memory):
//   pings  empty pings as fast as the connection reads them, the peer reading nothing back;
//   texts  texts of 1 MB as fast as the connection reads them.
// A 100 ms timer on the GUI thread counts its ticks, and the resident memory is read at every
// tick. Prints how long the flood took, the ticks that came against the ticks due, the longest
// pause between two ticks, the memory before and at its highest, and how it ended ("whole": the
// peer's last text arrived; "broken": the link was reported broken).
//
//   bench_socketflood qt|curl pings|texts [count]      (default 5000000 pings, 100 texts)
#include "ProcessMemory.h"
#include "SandboxProcess.h"
#include "TempProgramDir.h"
#include "service/WebSocketConnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

struct Figures {
    qint64 ms = 0;
    int ticks = 0;
    qint64 longestGapMs = 0;
    qint64 memoryBefore = 0;
    qint64 memoryHighest = 0;
    QString end = QStringLiteral("timed out");
};

Figures flood(const QByteArray& url, const QString& last) {
    Figures figures;
    std::unique_ptr<WebSocketConnection> socket = WebSocketConnection::create();
    bool done = false;
    QObject::connect(socket.get(), &WebSocketConnection::textMessageReceived, [&](const QString& text) {
        if (text == last) {
            figures.end = QStringLiteral("whole");
            done = true;
        }
    });
    QObject::connect(socket.get(), &WebSocketConnection::disconnected, [&] {
        if (!done)
            figures.end = QStringLiteral("broken");
        done = true;
    });
    // Measured from the open: a connection may take in a whole flood before it says it is
    // connected.
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    figures.memoryBefore = figures.memoryHighest = processmemory::residentBytes();
    QTimer ticker;
    ticker.setInterval(100);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++figures.ticks;
        figures.longestGapMs = qMax(figures.longestGapMs, sinceTick.restart());
        figures.memoryHighest = qMax(figures.memoryHighest, processmemory::residentBytes());
    });
    clock.start();
    sinceTick.start();
    ticker.start();
    socket->open(QUrl(QString::fromLatin1(url)), QNetworkProxy(QNetworkProxy::NoProxy));
    while (!done && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ticker.stop();
    figures.ms = clock.elapsed();
    figures.longestGapMs = qMax(figures.longestGapMs, sinceTick.elapsed());
    figures.memoryHighest = qMax(figures.memoryHighest, processmemory::residentBytes());
    socket->abort();
    return figures;
}

void print(const QString& backend, const char* what, const Figures& f) {
    std::printf(
        "%-5s %-6s %8.1f s  ticks %5d of %5lld  longest pause %6lld ms  memory %4lld -> %4lld MB  %s\n",
        qPrintable(backend), what, f.ms / 1000.0, f.ticks, f.ms / 100, f.longestGapMs,
        f.memoryBefore / (1024 * 1024), f.memoryHighest / (1024 * 1024), qPrintable(f.end));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QByteArray backendName = argc > 1 ? QByteArray(argv[1]) : QByteArray("curl");
    const QByteArray kind = argc > 2 ? QByteArray(argv[2]) : QByteArray("pings");
    const QByteArray count = argc > 3 ? QByteArray(argv[3]) : QByteArray(kind == "pings" ? "5000000" : "100");
    bool chosen = false;
    for (WebSocketConnection::Backend backend : WebSocketConnection::builtBackends())
        if (WebSocketConnection::backendName(backend).toLatin1() == backendName)
            chosen = WebSocketConnection::setBackendForTesting(backend);
    if (!chosen || (kind != "pings" && kind != "texts")) {
        std::fprintf(stderr, "usage: bench_socketflood qt|curl pings|texts [count]\n");
        return 2;
    }
    TempProgramDir programDir;
    SandboxProcess sandbox;
    if (!sandbox.start()) {
        std::fprintf(stderr, "the sandbox did not start: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    const int port =
        sandbox.controlGet(QStringLiteral("state")).value("ports").toObject().value("hostile").toInt();
    const QByteArray base = "wss://localhost:" + QByteArray::number(port);
    const Figures figures =
        kind == "pings" ? flood(base + "/flood?pings=" + count, QStringLiteral("flood over"))
                        : flood(base + "/texts?size=1000000&count=" + count, QStringLiteral("stream over"));
    print(QString::fromLatin1(backendName), kind.constData(), figures);
    return 0;
}
