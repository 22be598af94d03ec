// Linux backend of Desktop. Without a display-server connection of its own the platform layer
// cannot reach other programs' windows here: it reports itself unavailable (no top-level window,
// no control, no text, no cursor), and the Qt-facing helpers act on the program's own windows
// through Qt. Reading another program's controls has no Linux equivalent at all.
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

    std::vector<WindowHandle> topLevelWindows() override { return {}; }
    std::vector<WindowHandle> descendantWindows(WindowHandle) override { return {}; }
    std::string className(WindowHandle) override { return {}; }
    std::string windowText(WindowHandle) override { return {}; }
    WindowTextReply windowTextByMessage(WindowHandle, int, int) override { return {}; }
    std::optional<WindowRect> windowRect(WindowHandle) override { return std::nullopt; }
    WindowHandle parentWindow(WindowHandle) override { return 0; }
    WindowHandle windowAtPoint(ScreenPoint) override { return 0; }
    std::optional<ScreenPoint> cursorPosition() override { return std::nullopt; }
    std::optional<bool> primaryButtonDown() override { return std::nullopt; }
    WindowHandle findWindow(const std::string&, const std::string&) override { return 0; }
    std::optional<ScreenPoint> clientToScreen(WindowHandle, ScreenPoint) override { return std::nullopt; }
    std::optional<ScreenPoint> screenToClient(WindowHandle, ScreenPoint) override { return std::nullopt; }
    bool setPickCursor(bool) override { return false; }
};

} // namespace

std::unique_ptr<Desktop> createNativeDesktop() {
    return std::make_unique<LinuxDesktop>();
}

} // namespace platform
