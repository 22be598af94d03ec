// A click that a low-level hook swallowed is sent again as absolute input over the virtual screen.
// The hook reports physical pixels; a program that is not DPI-aware is told scaled metrics. Each
// case gives the monitors in physical pixels with their scale, derives the metrics such a thread
// sees, and checks that every pressed pixel, turned into absolute coordinates and back the way the
// system does it (origin + value * extent / 65536, rounded down, over the physical virtual
// screen), is the pixel pressed.
#include "platform/VirtualScreen.h"

#include <QtTest>

#include <vector>

using platform::ScreenRect;

namespace {

struct Monitor {
    ScreenRect physical;
    int scale = 100; // percent
};

struct Point {
    int x;
    int y;
};

struct Case {
    const char* name;
    std::vector<Monitor> monitors;
    ScreenRect physicalScreen; // the virtual screen in physical pixels, what the system converts over
    std::vector<Point> pressed;
    bool modesReadable = true; // false: the display modes could not be read
};

ScreenRect rect(int left, int top, int width, int height) {
    ScreenRect r;
    r.left = left;
    r.top = top;
    r.width = width;
    r.height = height;
    return r;
}

// What a thread that is not DPI-aware is told of the virtual screen: every monitor divided by its
// scale.
ScreenRect unawareMetrics(const std::vector<Monitor>& monitors) {
    std::vector<ScreenRect> scaled;
    for (const Monitor& monitor : monitors) {
        const ScreenRect& p = monitor.physical;
        scaled.push_back(rect(p.left * 100 / monitor.scale, p.top * 100 / monitor.scale,
                              p.width * 100 / monitor.scale, p.height * 100 / monitor.scale));
    }
    return platform::boundingRect(scaled);
}

// The system's conversion of an absolute coordinate back to a pixel.
int backToPixel(int value, int origin, int extent) {
    return origin + static_cast<int>(static_cast<long long>(value) * extent / 65536);
}

// The corners of a rectangle (first and last pixel of each axis) and its middle.
void addEdges(const ScreenRect& r, std::vector<Point>* points) {
    const int right = r.left + r.width - 1;
    const int bottom = r.top + r.height - 1;
    points->insert(points->end(), {{r.left, r.top},
                                   {right, r.top},
                                   {r.left, bottom},
                                   {right, bottom},
                                   {r.left + r.width / 2, r.top + r.height / 2}});
}

Monitor monitor(int left, int top, int width, int height, int scale) {
    Monitor m;
    m.physical = rect(left, top, width, height);
    m.scale = scale;
    return m;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"1920x1080 at 100 %",
         {monitor(0, 0, 1920, 1080, 100)},
         rect(0, 0, 1920, 1080),
         {{1000, 600}, {1700, 1000}}},
        {"1920x1080 at 125 %",
         {monitor(0, 0, 1920, 1080, 125)},
         rect(0, 0, 1920, 1080),
         {{1000, 600}, {1700, 1000}}},
        {"1920x1080 at 150 %",
         {monitor(0, 0, 1920, 1080, 150)},
         rect(0, 0, 1920, 1080),
         {{1000, 600}, {1700, 1000}}},
        {"1920x1080 at 200 %",
         {monitor(0, 0, 1920, 1080, 200)},
         rect(0, 0, 1920, 1080),
         {{1000, 600}, {1700, 1000}}},
        {"a monitor left of the primary, both at 125 %",
         {monitor(0, 0, 1920, 1080, 125), monitor(-1920, 0, 1920, 1080, 125)},
         rect(-1920, 0, 3840, 1080),
         {{1000, 600}, {1700, 1000}, {-920, 600}, {-1, 1079}, {0, 0}}},
        {"a monitor above the primary, both at 150 %",
         {monitor(0, 0, 1920, 1080, 150), monitor(0, -1080, 1920, 1080, 150)},
         rect(0, -1080, 1920, 2160),
         {{1000, 600}, {1700, 1000}, {1000, -480}, {1919, -1}, {0, 0}}},
        {"a 200 % monitor left of and above a 100 % primary",
         {monitor(0, 0, 1920, 1080, 100), monitor(-3840, -540, 3840, 2160, 200)},
         rect(-3840, -540, 5760, 2160),
         {{1000, 600}, {1700, 1000}, {-2000, 1000}, {-1, 0}, {0, 0}}},
        {"a 100 % monitor right of a 150 % primary, lower",
         {monitor(0, 0, 2560, 1440, 150), monitor(2560, 200, 1920, 1080, 100)},
         rect(0, 0, 4480, 1440),
         {{1000, 600}, {1700, 1000}, {2559, 200}, {2560, 1279}, {3500, 700}}},
        {"display modes unreadable, unscaled, a monitor left of the primary",
         {monitor(0, 0, 1920, 1080, 100), monitor(-1280, 0, 1280, 1024, 100)},
         rect(-1280, 0, 3200, 1080),
         {{1000, 600}, {1700, 1000}, {-640, 512}},
         false},
    };
    return table;
}

} // namespace

class TestVirtualScreen : public QObject {
    Q_OBJECT
private slots:
    void pressedPixelComesBack_data();
    void pressedPixelComesBack();
    void displayModesAreReadAgainWhenTheLayoutChanges();
    void aMonitorSwapKeepingTheMetricsIsReadOnTheNextClick();
};

void TestVirtualScreen::pressedPixelComesBack_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < static_cast<int>(cases().size()); ++i)
        QTest::newRow(cases()[static_cast<std::size_t>(i)].name) << i;
}

void TestVirtualScreen::pressedPixelComesBack() {
    QFETCH(int, index);
    const Case& c = cases()[static_cast<std::size_t>(index)];
    std::vector<ScreenRect> modes;
    if (c.modesReadable) {
        for (const Monitor& monitor : c.monitors)
            modes.push_back(monitor.physical);
    }
    const ScreenRect metrics = c.modesReadable ? unawareMetrics(c.monitors) : c.physicalScreen;
    const ScreenRect screen = platform::physicalVirtualScreen(modes, metrics);

    std::vector<Point> points = c.pressed;
    addEdges(c.physicalScreen, &points);
    for (const Monitor& monitor : c.monitors)
        addEdges(monitor.physical, &points);
    for (const Point& pressed : points) {
        const platform::AbsolutePoint sent = platform::absolutePoint(pressed.x, pressed.y, screen);
        QVERIFY(sent.x >= 0 && sent.x <= 65535 && sent.y >= 0 && sent.y <= 65535);
        const int x = backToPixel(sent.x, c.physicalScreen.left, c.physicalScreen.width);
        const int y = backToPixel(sent.y, c.physicalScreen.top, c.physicalScreen.height);
        QVERIFY2(x == pressed.x && y == pressed.y,
                 qPrintable(QStringLiteral("pressed at (%1, %2), sent again at (%3, %4)")
                                .arg(pressed.x)
                                .arg(pressed.y)
                                .arg(x)
                                .arg(y)));
    }
    QVERIFY(screen == c.physicalScreen);
}

// The display modes are read once while the layout stays, and again when the scale, the
// resolution or the number of monitors changed, a point lies outside what was read, or what was
// read is older than a second; the metrics stand in while the modes cannot be read.
void TestVirtualScreen::displayModesAreReadAgainWhenTheLayoutChanges() {
    using Clock = platform::PhysicalVirtualScreen::Clock;
    const Clock::time_point t0 = Clock::now();
    const auto at = [t0](int ms) { return t0 + std::chrono::milliseconds(ms); };
    int reads = 0;
    std::vector<ScreenRect> modes = {rect(0, 0, 1920, 1080)};
    platform::PhysicalVirtualScreen screen([&] {
        ++reads;
        return modes;
    });
    const ScreenRect at125 = rect(0, 0, 1536, 864);
    QVERIFY(screen.forPoint(1700, 1000, at125, 1, at(0)) == rect(0, 0, 1920, 1080));
    QVERIFY(screen.forPoint(1000, 600, at125, 1, at(900)) == rect(0, 0, 1920, 1080));
    QCOMPARE(reads, 1);

    // The resolution changed with the scale.
    modes = {rect(0, 0, 2560, 1440)};
    QVERIFY(screen.forPoint(1000, 600, rect(0, 0, 1707, 960), 1, at(1000)) == rect(0, 0, 2560, 1440));
    QCOMPARE(reads, 2);

    // A monitor came left of the primary.
    modes = {rect(0, 0, 2560, 1440), rect(-1920, 0, 1920, 1080)};
    QVERIFY(screen.forPoint(-10, 10, rect(-1920, 0, 3627, 1080), 2, at(1100)) == rect(-1920, 0, 4480, 1440));
    QCOMPARE(reads, 3);

    // A monitor replaced by one that the thread is told the same of (1920x1080 at 100 % by
    // 3840x2160 at 200 %): a point beyond what was read reads the modes again.
    modes = {rect(0, 0, 2560, 1440), rect(-3840, 0, 3840, 2160)};
    QVERIFY(screen.forPoint(-3000, 2000, rect(-1920, 0, 3627, 1080), 2, at(1200)) ==
            rect(-3840, 0, 6400, 2160));
    QCOMPARE(reads, 4);

    // The modes cannot be read: the metrics stand in, until the layout changes.
    modes.clear();
    const ScreenRect single = rect(0, 0, 1920, 1080);
    QVERIFY(screen.forPoint(10, 10, single, 1, at(1300)) == single);
    QVERIFY(screen.forPoint(1900, 1070, single, 1, at(1400)) == single);
    QCOMPARE(reads, 5);
}

// A laptop docked with its lid closed: its 1920x1080 monitor at 100 % gives way to a 3840x2160 one
// at 200 %. A thread that is not DPI-aware is told 1920x1080 of both, and the point pressed lies
// inside what was read: the next click sent again after the swap still lands on its pixel, not
// on the pixel twice as far from the corner.
void TestVirtualScreen::aMonitorSwapKeepingTheMetricsIsReadOnTheNextClick() {
    using Clock = platform::PhysicalVirtualScreen::Clock;
    const Clock::time_point t0 = Clock::now();
    std::vector<ScreenRect> modes = {rect(0, 0, 1920, 1080)};
    platform::PhysicalVirtualScreen screen([&] { return modes; });
    const ScreenRect metrics = rect(0, 0, 1920, 1080);
    QVERIFY(screen.forPoint(400, 300, metrics, 1, t0) == rect(0, 0, 1920, 1080));

    modes = {rect(0, 0, 3840, 2160)}; // the swap, which takes the system well over a second
    const ScreenRect swapped = screen.forPoint(1000, 600, metrics, 1, t0 + std::chrono::milliseconds(1500));
    QVERIFY(swapped == rect(0, 0, 3840, 2160));
    const platform::AbsolutePoint point = platform::absolutePoint(1000, 600, swapped);
    QCOMPARE(backToPixel(point.x, 0, 3840), 1000);
    QCOMPARE(backToPixel(point.y, 0, 2160), 600);
}

QTEST_GUILESS_MAIN(TestVirtualScreen)
#include "tst_virtualscreen.moc"
