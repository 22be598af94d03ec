// The blocking mode of a socket that another library opened (a TCP socket handed over by its
// number: a file descriptor on Linux, a SOCKET on Windows).
#pragma once

#include "PlatformExport.h"

#include <cstdint>

namespace platform {

// Makes reads and writes on the socket return at once instead of waiting; false when the
// socket refused.
KVPLATFORM_EXPORT bool setSocketNonBlocking(std::uintptr_t socket);

} // namespace platform
