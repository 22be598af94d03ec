// Without a display-server backend there is no synthetic input on Linux: every send reports
// failure. Key names still come from the scan-code table.
#include "../Input.h"
#include "../ScanCodes.h"

namespace platform {
namespace {

class LinuxInput : public Input {
public:
    bool isAvailable() const override { return false; }
    bool sendKey(int, bool, std::uintptr_t) override { return false; }
    bool moveCursor(int, int) override { return false; }
    bool cursorPosition(int*, int*) const override { return false; }
    bool sendMouseButton(MouseButton, bool) override { return false; }
    bool sendMouseEvent(const MouseHookEvent&, std::uintptr_t) override { return false; }
    int doubleClickTimeMs() const override { return 500; }
    std::string keyName(std::uint32_t scanCode, bool extended) const override {
        return scanCodeKeyName(scanCode, extended);
    }
};

} // namespace

std::unique_ptr<Input> createNativeInput() {
    return std::make_unique<LinuxInput>();
}

} // namespace platform
