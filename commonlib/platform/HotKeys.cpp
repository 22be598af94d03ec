#include "HotKeys.h"

#include "BackendSlot.h"

namespace platform {

HotKeys::~HotKeys() = default;

namespace {
BackendSlot<HotKeys>& slot() {
    static BackendSlot<HotKeys> instance;
    return instance;
}
} // namespace

HotKeys& hotKeys() {
    return slot().get(&createNativeHotKeys);
}

void installHotKeys(std::unique_ptr<HotKeys> backend) {
    slot().install(std::move(backend));
}

} // namespace platform
