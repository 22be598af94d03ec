// A line speed that termios has no constant for, set through the kernel's termios2 (BOTHER).
// Kept apart from the other serial code: the kernel's termios definitions clash with the C library's.
#include "LinuxSerialSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace platform {

bool setOtherSerialSpeed(int fd, int baudRate) {
    struct termios2 tio;
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = static_cast<speed_t>(baudRate);
    tio.c_ospeed = static_cast<speed_t>(baudRate);
    return ioctl(fd, TCSETS2, &tio) == 0;
}

} // namespace platform
