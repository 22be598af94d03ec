// Parallel ports named the Windows way: "LPT1", "LPT2", ...
//
// Only a name of "LPT" (letters of either case, as Windows reads device names) followed by a
// number from 1 on (no leading zero) is a port name;
// any other name is refused and never opened, so a name from the settings file cannot reach an
// arbitrary file. On Windows the port is opened as a file (CreateFile, not shared, existing only);
// on Linux "LPTn" is the line-printer device /dev/lp(n-1).
#pragma once

#include "PlatformExport.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// What became of one write to a port.
struct PortWriteResult {
    // The port was opened (it exists, is a port name and no one else holds it).
    bool opened = false;
    // The number of bytes the port took before the write ended or failed.
    std::uint64_t bytesWritten = 0;
};

class KVPLATFORM_EXPORT ParallelPort {
public:
    virtual ~ParallelPort();

    // Opens the port for writing, not shared, and closes it again: whether it is there and free.
    virtual bool canOpen(const std::string& portName) = 0;

    // Opens the port (not shared), writes data, closes the port.
    virtual PortWriteResult write(const std::string& portName, const std::string& data) = 0;
};

// True exactly for "LPT" (any case) followed by a number from 1 to 999 without leading zeros.
KVPLATFORM_EXPORT bool isParallelPortName(const std::string& portName);

// The parallel port backend in use; the native one is created on first use.
KVPLATFORM_EXPORT ParallelPort& parallelPort();
// Replaces the backend in use (tests install a FakeParallelPort).
KVPLATFORM_EXPORT void installParallelPort(std::unique_ptr<ParallelPort> backend);
// The backend of the platform the library is built for.
KVPLATFORM_EXPORT std::unique_ptr<ParallelPort> createNativeParallelPort();

} // namespace platform
