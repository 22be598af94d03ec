#pragma once

// What the start-up probes of bench_loginpaint share: the line a probe prints when the window it
// watches paints for the first time, after which it ends at once.

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

constexpr const char* kPaintedLine = "PAINTED";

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
