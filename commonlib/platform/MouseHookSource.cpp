#include "MouseHookSource.h"

#include "BackendSlot.h"

namespace platform {

MouseHookSource::~MouseHookSource() = default;

namespace {
BackendSlot<MouseHookSource>& slot() {
    static BackendSlot<MouseHookSource> instance;
    return instance;
}
} // namespace

MouseHookSource& mouseHookSource() {
    return slot().get(&createNativeMouseHookSource);
}

void installMouseHookSource(std::unique_ptr<MouseHookSource> backend) {
    slot().install(std::move(backend));
}

} // namespace platform
