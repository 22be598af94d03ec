// Linux has no serial-port monitor control: every control fails to load and nothing can be
// registered, so starting the monitor mode fails the way a failed creation does on Windows.
#include "../SerialMonitorControl.h"

namespace platform {
namespace {

class UnavailableControl : public SerialMonitorControl {
public:
    bool isLoaded() const override { return false; }
    bool startMonitor(const std::string&) override { return false; }
    bool stopMonitor() override { return false; }
    void setEventHandler(EventHandler) override {}
};

class UnavailableHost : public SerialMonitorHost {
public:
    std::unique_ptr<SerialMonitorControl> createControl() override {
        return std::make_unique<UnavailableControl>();
    }
    bool registerControl(const std::string&) override { return false; }
};

} // namespace

std::unique_ptr<SerialMonitorHost> createNativeSerialMonitorHost() {
    return std::make_unique<UnavailableHost>();
}

} // namespace platform
