// The bare window again, in a program that loads the same libraries as PeltoDesk: what loading
// them costs, apart from the program's own start-up work.
#include "paint_probe.h"

#include "AppInfo.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    initAppResources();
    FirstPaintWatcher watcher("QWidget");
    app.installEventFilter(&watcher);
    QWidget window;
    window.resize(400, 590);
    window.show();
    return app.exec();
}
