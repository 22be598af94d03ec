// The virtual screen (the rectangle around every monitor of the desktop) and the absolute pointer
// coordinates over it that synthetic mouse input takes, as plain arithmetic.
//
// Synthetic absolute mouse input gives a point as 0 to 65535 on each axis of the virtual screen,
// and the system turns it back into the pixel origin + value * extent / 65536 (rounded down), in
// its own physical pixels. A low-level hook reports its points in those physical pixels too. A
// program that is not DPI-aware is told scaled sizes (a 1920 x 1080 screen at 125 % is 1536 x 864
// to it): a hooked point normalised over those lands elsewhere. Points are normalised over the
// physical virtual screen, taken from the display modes of the monitors.
#pragma once

#include "PlatformExport.h"

#include <chrono>
#include <functional>
#include <vector>

namespace platform {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(int x, int y) const {
        return x >= left && y >= top && static_cast<long long>(x) - left < width &&
               static_cast<long long>(y) - top < height;
    }
    bool operator==(const ScreenRect& other) const {
        return left == other.left && top == other.top && width == other.width && height == other.height;
    }
    bool operator!=(const ScreenRect& other) const { return !(*this == other); }
};

// The smallest rectangle around the given ones (empty ones left out); empty when none is left.
KVPLATFORM_EXPORT ScreenRect boundingRect(const std::vector<ScreenRect>& rects);

// A pixel as an absolute coordinate on an axis of the virtual screen that starts at origin and is
// extent pixels long: the least value that the system turns back into that pixel, 0 to 65535
// (pixels off the axis are clamped to its ends; 0 when the extent is not positive).
KVPLATFORM_EXPORT int absoluteCoordinate(int pixel, int origin, int extent);

struct AbsolutePoint {
    int x = 0;
    int y = 0;
};

// A screen point as absolute coordinates over the given virtual screen.
KVPLATFORM_EXPORT AbsolutePoint absolutePoint(int x, int y, const ScreenRect& virtualScreen);

// The virtual screen that physical points (a low-level hook's) are normalised over: the rectangle
// around the monitors' display modes, or, when none could be read, the virtual-screen metrics the
// calling thread sees (right as long as the screen is not scaled).
KVPLATFORM_EXPORT ScreenRect physicalVirtualScreen(const std::vector<ScreenRect>& displayModes,
                                                   const ScreenRect& metrics);

// The physical virtual screen, kept between points: reading the display modes takes longer than a
// hook's thread should spend on every move. They are read again when what the system cheaply
// tells the calling thread of the layout (its virtual-screen metrics and the number of monitors)
// changed, when a point lies outside the kept rectangle, or when what was read is older than
// kMaxAgeMs: a monitor swapped for one the thread is told the same of (1920 x 1080 at 100 % for
// 3840 x 2160 at 200 %, a laptop docked with its lid closed) changes neither, and a point in the
// kept rectangle would land elsewhere. Not thread-safe.
class KVPLATFORM_EXPORT PhysicalVirtualScreen {
public:
    using Clock = std::chrono::steady_clock;
    // The physical rectangles of the monitors attached to the desktop; empty when unreadable.
    using ReadDisplayModes = std::function<std::vector<ScreenRect>()>;
    static constexpr long kMaxAgeMs = 1000;

    explicit PhysicalVirtualScreen(ReadDisplayModes read);

    // The rectangle to normalise the physical point (x, y) over, at now.
    ScreenRect forPoint(int x, int y, const ScreenRect& metrics, int monitorCount,
                        Clock::time_point now = Clock::now());

private:
    ReadDisplayModes read_;
    bool known_ = false;
    ScreenRect metrics_;
    int monitorCount_ = 0;
    ScreenRect screen_;
    Clock::time_point readAt_;
};

} // namespace platform
