// In-memory parallel ports: a scripted set of present ports and a record of what was written.
#pragma once

#include "../ParallelPort.h"

#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace platform {

class KVPLATFORM_EXPORT FakeParallelPort : public ParallelPort {
public:
    // Script: the ports that exist ("LPT1"); a name that is no port name is refused even if listed.
    std::vector<std::string> ports;
    // Script: the most bytes a port takes of one write.
    std::size_t acceptLimit = std::numeric_limits<std::size_t>::max();

    // Record: the bytes each port took, appended write after write.
    std::map<std::string, std::string> received;
    // Record: every name asked to open (probe or write), in order.
    std::vector<std::string> opened;

    bool canOpen(const std::string& portName) override;
    PortWriteResult write(const std::string& portName, const std::string& data) override;

private:
    bool isPresent(const std::string& portName) const;
};

} // namespace platform
