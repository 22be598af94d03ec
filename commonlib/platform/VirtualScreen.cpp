#include "VirtualScreen.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace platform {

ScreenRect boundingRect(const std::vector<ScreenRect>& rects) {
    long long left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const ScreenRect& rect : rects) {
        if (rect.isEmpty())
            continue;
        const long long rectRight = static_cast<long long>(rect.left) + rect.width;
        const long long rectBottom = static_cast<long long>(rect.top) + rect.height;
        left = any ? std::min<long long>(left, rect.left) : rect.left;
        top = any ? std::min<long long>(top, rect.top) : rect.top;
        right = any ? std::max(right, rectRight) : rectRight;
        bottom = any ? std::max(bottom, rectBottom) : rectBottom;
        any = true;
    }
    if (!any)
        return ScreenRect{};
    ScreenRect bounds;
    bounds.left = static_cast<int>(left);
    bounds.top = static_cast<int>(top);
    bounds.width = static_cast<int>(std::min<long long>(right - left, INT_MAX));
    bounds.height = static_cast<int>(std::min<long long>(bottom - top, INT_MAX));
    return bounds;
}

int absoluteCoordinate(int pixel, int origin, int extent) {
    if (extent <= 0)
        return 0;
    const long long offset = static_cast<long long>(pixel) - origin;
    if (offset <= 0)
        return 0;
    if (offset >= extent)
        return 65535;
    // Rounded up: value * extent / 65536 is then at least offset and, an extent being at most
    // 65536 pixels, less than offset + 1, which the system rounds down to offset.
    const long long value = (offset * 65536 + extent - 1) / extent;
    return static_cast<int>(std::min<long long>(value, 65535));
}

AbsolutePoint absolutePoint(int x, int y, const ScreenRect& virtualScreen) {
    AbsolutePoint point;
    point.x = absoluteCoordinate(x, virtualScreen.left, virtualScreen.width);
    point.y = absoluteCoordinate(y, virtualScreen.top, virtualScreen.height);
    return point;
}

ScreenRect physicalVirtualScreen(const std::vector<ScreenRect>& displayModes, const ScreenRect& metrics) {
    const ScreenRect bounds = boundingRect(displayModes);
    return bounds.isEmpty() ? metrics : bounds;
}

PhysicalVirtualScreen::PhysicalVirtualScreen(ReadDisplayModes read) : read_(std::move(read)) {}

ScreenRect PhysicalVirtualScreen::forPoint(int x, int y, const ScreenRect& metrics, int monitorCount,
                                           Clock::time_point now) {
    const bool sameLayout = known_ && metrics == metrics_ && monitorCount == monitorCount_ &&
                            now - readAt_ <= std::chrono::milliseconds(kMaxAgeMs);
    if (!sameLayout || !screen_.contains(x, y)) {
        screen_ = physicalVirtualScreen(read_ ? read_() : std::vector<ScreenRect>(), metrics);
        metrics_ = metrics;
        monitorCount_ = monitorCount;
        readAt_ = now;
        known_ = true;
    }
    return screen_;
}

} // namespace platform
