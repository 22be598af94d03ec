#include "SerialMonitorControl.h"

#include "BackendSlot.h"

namespace platform {

namespace {
BackendSlot<SerialMonitorHost>& slot() {
    static BackendSlot<SerialMonitorHost> instance;
    return instance;
}
} // namespace

SerialMonitorControl::~SerialMonitorControl() = default;
SerialMonitorHost::~SerialMonitorHost() = default;

SerialMonitorHost& serialMonitorHost() {
    return slot().get(&createNativeSerialMonitorHost);
}

void installSerialMonitorHost(std::unique_ptr<SerialMonitorHost> host) {
    slot().install(std::move(host));
}

} // namespace platform
