// Linux backend of Desktop. Without a display-server connection of its own the platform layer
// cannot reach other programs' windows here: it reports itself unavailable, and the Qt-facing
// helpers act on the program's own windows through Qt.
#include "../Desktop.h"

namespace platform {
namespace {

class LinuxDesktop : public Desktop {
public:
    bool isAvailable() override { return false; }
    WindowHandle foregroundWindow() override { return 0; }
    std::int64_t windowProcessId(WindowHandle) override { return 0; }
    bool setForegroundWindow(WindowHandle) override { return false; }
    bool forceForegroundWindow(WindowHandle) override { return false; }
};

} // namespace

std::unique_ptr<Desktop> createNativeDesktop() {
    return std::make_unique<LinuxDesktop>();
}

} // namespace platform
