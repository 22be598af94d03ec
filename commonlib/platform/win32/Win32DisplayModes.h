// The monitors of the desktop as their display modes give them. Internal to the Windows backend.
#pragma once

#include "../VirtualScreen.h"

#include <vector>

namespace platform {
namespace win32 {

// The rectangle of every display device attached to the desktop (mirroring drivers left out), in
// physical pixels of the desktop whatever the calling thread's DPI awareness: the position and size
// of its current display mode. Empty when any of them could not be read.
std::vector<ScreenRect> displayModeRects();

// The virtual-screen metrics that the calling thread is told (scaled for a thread that is not
// DPI-aware), and the number of monitors.
ScreenRect virtualScreenMetrics();
int monitorCount();

} // namespace win32
} // namespace platform
