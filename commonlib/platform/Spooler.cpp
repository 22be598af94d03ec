#include "Spooler.h"

#include "BackendSlot.h"

namespace platform {
namespace {
BackendSlot<Spooler>& slot() {
    static BackendSlot<Spooler> instance;
    return instance;
}
} // namespace

Spooler::~Spooler() = default;

Spooler& spooler() {
    return slot().get(&createNativeSpooler);
}

void installSpooler(std::unique_ptr<Spooler> backend) {
    slot().install(std::move(backend));
}

} // namespace platform
