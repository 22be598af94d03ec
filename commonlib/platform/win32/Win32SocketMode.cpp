#include "../SocketMode.h"

#include <winsock2.h>

namespace platform {

bool setSocketNonBlocking(std::uintptr_t socket) {
    u_long nonBlocking = 1;
    return ioctlsocket(static_cast<SOCKET>(socket), FIONBIO, &nonBlocking) == 0;
}

} // namespace platform
