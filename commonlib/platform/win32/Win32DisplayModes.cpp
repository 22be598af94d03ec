#include "Win32DisplayModes.h"

#include <windows.h>

namespace platform {
namespace win32 {

std::vector<ScreenRect> displayModeRects() {
    std::vector<ScreenRect> rects;
    for (DWORD index = 0;; ++index) {
        DISPLAY_DEVICEW device{};
        device.cb = sizeof(device);
        if (!::EnumDisplayDevicesW(nullptr, index, &device, 0))
            break;
        if ((device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) == 0 ||
            (device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER) != 0)
            continue;
        // A monitor left out would move the others' points: one unreadable mode makes the whole answer
        // unknown. The primary monitor's position is (0, 0) where the mode does not say.
        DEVMODEW mode{};
        mode.dmSize = sizeof(mode);
        if (!::EnumDisplaySettingsExW(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode, 0))
            return {};
        const bool primary = (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0;
        if ((mode.dmFields & DM_POSITION) == 0 && !primary)
            return {};
        ScreenRect rect;
        if ((mode.dmFields & DM_POSITION) != 0) {
            rect.left = mode.dmPosition.x;
            rect.top = mode.dmPosition.y;
        }
        rect.width = static_cast<int>(mode.dmPelsWidth);
        rect.height = static_cast<int>(mode.dmPelsHeight);
        if (rect.isEmpty())
            return {};
        rects.push_back(rect);
    }
    return rects;
}

ScreenRect virtualScreenMetrics() {
    ScreenRect metrics;
    metrics.left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    metrics.top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    metrics.width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    metrics.height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return metrics;
}

int monitorCount() {
    return ::GetSystemMetrics(SM_CMONITORS);
}

} // namespace win32
} // namespace platform
