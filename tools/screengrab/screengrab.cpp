// Saves a picture of the X display's screen (the demo's login window under Xvfb):
//   pelto-screengrab OUTPUT.png [WAIT_SECONDS]
// Waits up to WAIT_SECONDS (default 20) for something other than the empty background to appear,
// gives the window a moment to finish painting, and saves the whole screen. Exit code 1 when
// nothing appeared or the file could not be written.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {

// More than one colour on a coarse grid: a window has been drawn.
bool showsSomething(const QImage& image) {
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

QImage grabScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: pelto-screengrab OUTPUT.png [WAIT_SECONDS]\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const int waitMs = (argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20) * 1000;
    QElapsedTimer waited;
    waited.start();
    while (!showsSomething(grabScreen())) {
        if (waited.elapsed() > waitMs) {
            std::fprintf(stderr, "pelto-screengrab: nothing appeared on the screen\n");
            return 1;
        }
        QThread::msleep(200);
    }
    QThread::msleep(1500); // the window's first paints and its first QR code
    if (!grabScreen().save(output)) {
        std::fprintf(stderr, "pelto-screengrab: cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s\n", qPrintable(output));
    return 0;
}
