#pragma once

// What the probes of bench_loginpaint and bench_idlememory share. A start-up probe prints a line
// when the window it watches paints for the first time, and ends at once; an idle probe prints a
// line once it has been idle for the time asked, and stays until it is ended.

#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The median of a bench's figures (one at least).
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

constexpr const char* kPaintedLine = "PAINTED";
constexpr const char* kIdleLine = "IDLE";

// The idle time of "--idle <ms>" on the command line; -1 without it (a start-up probe).
inline int idleMsFromArguments(int argc, char* argv[]) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--idle") == 0)
            return QString::fromLocal8Bit(argv[i + 1]).toInt();
    return -1;
}

// Prints the idle line ms from now.
inline void reportIdleAfter(int ms) {
    QTimer::singleShot(ms, []() {
        std::printf("%s\n", kIdleLine);
        std::fflush(stdout);
    });
}

// Ends the process at the first paint of a widget whose class inherits className.
class FirstPaintWatcher : public QObject {
public:
    explicit FirstPaintWatcher(const char* className) : m_className(className) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && watched->inherits(m_className) &&
            static_cast<QWidget*>(watched)->isWindow()) {
            std::printf("%s\n", kPaintedLine);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const char* m_className;
};
