#include "Input.h"

#include "BackendSlot.h"

namespace platform {

namespace {
BackendSlot<Input>& slot() {
    static BackendSlot<Input> instance;
    return instance;
}
} // namespace

Input::~Input() = default;

ButtonState Input::buttonState(const MouseHookEvent&) const {
    return ButtonState::Unknown;
}

Input& input() {
    return slot().get(&createNativeInput);
}

void installInput(std::unique_ptr<Input> backend) {
    slot().install(std::move(backend));
}

} // namespace platform
