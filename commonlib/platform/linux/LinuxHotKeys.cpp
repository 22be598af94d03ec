// Linux backend of HotKeys. A desktop-wide key grab needs a connection to the display server,
// which the platform layer does not have (as for Desktop and Input): the backend reports itself
// unavailable and registers nothing.
#include "../HotKeys.h"

namespace platform {
namespace {

class LinuxHotKeys : public HotKeys {
public:
    bool isAvailable() override { return false; }
    HotKeyResult registerHotKey(int, int) override { return HotKeyResult::Unavailable; }
    void unregisterHotKey(int, int) override {}
    void unregisterAll() override {}
    void setCallback(HotKeyCallback) override {}
    bool handleNativeMessage(const void*) override { return false; }
};

} // namespace

std::unique_ptr<HotKeys> createNativeHotKeys() {
    return std::make_unique<LinuxHotKeys>();
}

} // namespace platform
