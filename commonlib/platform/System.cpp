#include "System.h"

#include "BackendSlot.h"

namespace platform {

System::~System() = default;

void System::setCrashNotice(const std::string&, const std::string&) {}

void System::setCrashTimeLimit(int) {}

bool System::showCrashNoticeIfAsked() {
    return false;
}

namespace {
BackendSlot<System>& slot() {
    static BackendSlot<System> instance;
    return instance;
}
} // namespace

System& system() {
    return slot().get(&createNativeSystem);
}

void installSystem(std::unique_ptr<System> backend) {
    slot().install(std::move(backend));
}

} // namespace platform
