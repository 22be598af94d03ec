// The reference: a bare Qt Widgets window of the login window's size, ended at its first paint;
// with "--idle <ms>" it stays and reports when it has been idle that long.
#include "paint_probe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FirstPaintWatcher watcher("QWidget");
    const int idleMs = idleMsFromArguments(argc, argv);
    if (idleMs < 0)
        app.installEventFilter(&watcher);
    else
        reportIdleAfter(idleMs);
    QWidget window;
    window.resize(400, 590);
    window.show();
    return app.exec();
}
