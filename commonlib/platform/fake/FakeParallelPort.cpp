#include "FakeParallelPort.h"

#include <algorithm>

namespace platform {

bool FakeParallelPort::canOpen(const std::string& portName) {
    opened.push_back(portName);
    return isPresent(portName);
}

PortWriteResult FakeParallelPort::write(const std::string& portName, const std::string& data) {
    opened.push_back(portName);
    PortWriteResult result;
    if (!isPresent(portName))
        return result;
    result.opened = true;
    const std::size_t taken = std::min(data.size(), acceptLimit);
    received[portName].append(data, 0, taken);
    result.bytesWritten = taken;
    return result;
}

bool FakeParallelPort::isPresent(const std::string& portName) const {
    return isParallelPortName(portName) && std::find(ports.begin(), ports.end(), portName) != ports.end();
}

} // namespace platform
