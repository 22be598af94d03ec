// The Linux parallel ports: "LPTn" is the line-printer device lp(n-1) of a device folder (/dev).
#pragma once

#include "../ParallelPort.h"

#include <memory>
#include <string>

namespace platform {

// The device file of a port name in deviceDir ("LPT1" -> deviceDir + "/lp0"); empty when the
// name is no port name (see isParallelPortName).
KVPLATFORM_EXPORT std::string parallelDevicePath(const std::string& deviceDir, const std::string& portName);

// A backend whose devices live in deviceDir; the native backend uses "/dev".
KVPLATFORM_EXPORT std::unique_ptr<ParallelPort> createLinuxParallelPort(const std::string& deviceDir);

} // namespace platform
