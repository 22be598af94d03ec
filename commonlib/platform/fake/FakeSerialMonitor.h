// In-memory serial-port monitor for tests: controls load or not as told, remember the ports
// they watch, and let the test report writes.
#pragma once

#include "../SerialMonitorControl.h"

#include <string>
#include <vector>

namespace platform {

class FakeSerialMonitorControl;

class KVPLATFORM_EXPORT FakeSerialMonitorHost : public SerialMonitorHost {
public:
    // Whether new controls load; set loadsAfterRegistration to load only after registerControl.
    bool loads = true;
    bool loadsAfterRegistration = false;
    // Ports that StartMonitor refuses.
    std::vector<std::string> refusedPorts;

    std::vector<std::string> registeredFiles;
    int controlsCreated = 0;

    std::unique_ptr<SerialMonitorControl> createControl() override;
    bool registerControl(const std::string& controlFile) override;

    // The newest control still alive, or null.
    FakeSerialMonitorControl* current() const { return current_; }

private:
    friend class FakeSerialMonitorControl;
    bool registered_ = false;
    FakeSerialMonitorControl* current_ = nullptr;
};

class KVPLATFORM_EXPORT FakeSerialMonitorControl : public SerialMonitorControl {
public:
    FakeSerialMonitorControl(FakeSerialMonitorHost* host, bool loaded);
    ~FakeSerialMonitorControl() override;

    bool isLoaded() const override { return loaded_; }
    bool startMonitor(const std::string& port) override;
    bool stopMonitor() override;
    void setEventHandler(EventHandler handler) override { handler_ = std::move(handler); }

    // Reports a write as the control would.
    void report(const SerialWriteEvent& event) {
        if (handler_)
            handler_(event);
    }

    std::vector<std::string> watchedPorts;
    int stopCalls = 0;

private:
    FakeSerialMonitorHost* host_;
    bool loaded_;
    EventHandler handler_;
};

} // namespace platform
