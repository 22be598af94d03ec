#include "KeyboardHookSource.h"

#include "BackendSlot.h"

namespace platform {

namespace {
BackendSlot<KeyboardHookSource>& slot() {
    static BackendSlot<KeyboardHookSource> instance;
    return instance;
}
} // namespace

KeyboardHookSource::~KeyboardHookSource() = default;

KeyboardHookSource& keyboardHookSource() {
    return slot().get(&createNativeKeyboardHookSource);
}

void installKeyboardHookSource(std::unique_ptr<KeyboardHookSource> backend) {
    slot().install(std::move(backend));
}

} // namespace platform
