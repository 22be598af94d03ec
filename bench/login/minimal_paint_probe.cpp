// The reference: a bare Qt Widgets window of the login window's size, ended at its first paint.
#include "paint_probe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FirstPaintWatcher watcher("QWidget");
    app.installEventFilter(&watcher);
    QWidget window;
    window.resize(400, 590);
    window.show();
    return app.exec();
}
