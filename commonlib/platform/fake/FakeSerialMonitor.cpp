#include "FakeSerialMonitor.h"

#include <algorithm>

namespace platform {

std::unique_ptr<SerialMonitorControl> FakeSerialMonitorHost::createControl() {
    ++controlsCreated;
    const bool loaded = loads && (!loadsAfterRegistration || registered_);
    return std::make_unique<FakeSerialMonitorControl>(this, loaded);
}

bool FakeSerialMonitorHost::registerControl(const std::string& controlFile) {
    registeredFiles.push_back(controlFile);
    registered_ = true;
    return true;
}

FakeSerialMonitorControl::FakeSerialMonitorControl(FakeSerialMonitorHost* host, bool loaded)
    : host_(host), loaded_(loaded) {
    host_->current_ = this;
}

FakeSerialMonitorControl::~FakeSerialMonitorControl() {
    if (host_->current_ == this)
        host_->current_ = nullptr;
}

bool FakeSerialMonitorControl::startMonitor(const std::string& port) {
    if (!loaded_)
        return false;
    const auto& refused = host_->refusedPorts;
    if (std::find(refused.begin(), refused.end(), port) != refused.end())
        return false;
    watchedPorts.push_back(port);
    return true;
}

bool FakeSerialMonitorControl::stopMonitor() {
    ++stopCalls;
    if (!loaded_)
        return false;
    watchedPorts.clear();
    return true;
}

} // namespace platform
