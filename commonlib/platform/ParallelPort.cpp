#include "ParallelPort.h"

#include "BackendSlot.h"

namespace platform {
namespace {
BackendSlot<ParallelPort>& slot() {
    static BackendSlot<ParallelPort> instance;
    return instance;
}
} // namespace

ParallelPort::~ParallelPort() = default;

bool isParallelPortName(const std::string& portName) {
    static const std::string prefix = "LPT";
    if (portName.size() <= prefix.size() || portName.size() > prefix.size() + 3)
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if ((portName[i] & ~0x20) != prefix[i]) // letters of either case
            return false;
    }
    if (portName[prefix.size()] == '0')
        return false;
    for (std::size_t i = prefix.size(); i < portName.size(); ++i) {
        if (portName[i] < '0' || portName[i] > '9')
            return false;
    }
    return true;
}

ParallelPort& parallelPort() {
    return slot().get(&createNativeParallelPort);
}

void installParallelPort(std::unique_ptr<ParallelPort> backend) {
    slot().install(std::move(backend));
}

} // namespace platform
