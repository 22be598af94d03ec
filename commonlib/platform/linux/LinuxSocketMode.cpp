#include "../SocketMode.h"

#include <fcntl.h>

namespace platform {

bool setSocketNonBlocking(std::uintptr_t socket) {
    const int fd = static_cast<int>(socket);
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags != -1 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1;
}

} // namespace platform
