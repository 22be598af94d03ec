#include "Desktop.h"

#include "BackendSlot.h"

namespace platform {

Desktop::~Desktop() = default;

bool Desktop::blendsTranslucentWindows() {
    return true;
}

namespace {
BackendSlot<Desktop>& slot() {
    static BackendSlot<Desktop> instance;
    return instance;
}
} // namespace

Desktop& desktop() {
    return slot().get(&createNativeDesktop);
}

void installDesktop(std::unique_ptr<Desktop> backend) {
    slot().install(std::move(backend));
}

} // namespace platform
