// The tour: the program's main road, driven through its real windows in one process with the
// platform fakes standing in for the scanner, the POS and the synthetic input, the sandbox payment
// service on free ports and a loopback receipt printer. Every window passed and every receipt
// printed is written as a PNG into the output folder (default "demo-tour"), the log into its
// tour.log; one line per step says what happened. Exit code 0 only when every step did what it should.
//
//     pelto-tour [output-folder]
#include "EscPosReader.h"
#include "ShiftRoad.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace {

// The program's own log lines and Qt's warnings go to tour.log in the output folder, so that the
// terminal shows the steps only.
QFile* g_log = nullptr;

void toLogFile(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (g_log)
        g_log->write(message.toUtf8() + '\n');
}

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    // No display is needed: the windows are drawn offscreen unless a platform is chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform's default type is 12 pt; the windows are laid out for the 9 pt of a
    // desktop's default, which is what the program gets on a real display.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    const QString outDir =
        QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("demo-tour")).absolutePath();
    if (!QDir().mkpath(outDir)) {
        say(QStringLiteral("tour: the folder %1 cannot be made").arg(outDir));
        return 2;
    }
    static QFile log(outDir + QStringLiteral("/tour.log")); // lives as long as the handler is used
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        g_log = &log;
        qInstallMessageHandler(&toLogFile);
    }
    int pictures = 0;
    QStringList unwritten;
    ShiftRoad::Observers observers;
    observers.window = [&](const QString& name, QWidget* window) {
        const QString path =
            QStringLiteral("%1/%2-%3.png").arg(outDir).arg(++pictures, 2, 10, QLatin1Char('0')).arg(name);
        if (!window->grab().save(path))
            unwritten << path;
    };
    observers.receipt = [&](const QString& name, const QByteArray& escpos) {
        const QString path =
            QStringLiteral("%1/%2-%3.png").arg(outDir).arg(++pictures, 2, 10, QLatin1Char('0')).arg(name);
        if (!EscPosReader::savePng(EscPosReader::read(escpos), path))
            unwritten << path;
    };

    ShiftRoad road(observers);
    if (!road.setUp()) {
        say(QStringLiteral("tour: the program could not be started: %1").arg(road.errorString()));
        return 2;
    }
    const QList<std::function<RoadStep()>> steps{
        [&road]() { return road.start(); },   [&road]() { return road.amount(); },
        [&road]() { return road.pay(); },     [&road]() { return road.afterPayment(); },
        [&road]() { return road.records(); }, [&road]() { return road.otherRoads(); },
        [&road]() { return road.handover(); }};
    int failed = 0;
    for (int i = 0; i < steps.size(); ++i) {
        const RoadStep step = steps.at(i)();
        if (step.ok()) {
            say(QStringLiteral("step %1 %2: passed: %3").arg(i + 1).arg(step.name, step.summary));
        } else {
            ++failed;
            say(QStringLiteral("step %1 %2: FAILED: %3")
                    .arg(i + 1)
                    .arg(step.name, step.problems.join(QStringLiteral("; "))));
        }
    }
    const QStringList left = road.leftRunning();
    say(left.isEmpty()
            ? QStringLiteral("after the shift: nothing left running")
            : QStringLiteral("after the shift: still running: %1").arg(left.join(QStringLiteral(", "))));
    const QStringList unwired = ShiftRoad::unwiredCalls();
    say(unwired.isEmpty()
            ? QStringLiteral("seams: every call had its owner")
            : QStringLiteral("seams still recording: %1").arg(unwired.join(QStringLiteral(", "))));
    if (!unwritten.isEmpty())
        say(QStringLiteral("pictures not written: %1").arg(unwritten.join(QStringLiteral(", "))));
    say(QStringLiteral("tour: %1 of %2 steps passed; %3 pictures in %4")
            .arg(steps.size() - failed)
            .arg(steps.size())
            .arg(pictures - unwritten.size())
            .arg(outDir));
    return failed == 0 && left.isEmpty() && unwritten.isEmpty() ? 0 : 1;
}
