#include "TerminalLine.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

TerminalLine terminalLineOf(int fd) {
    struct termios2 tio {};
    TerminalLine line;
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return line;
    line.outputSpeed = tio.c_ospeed;
    line.cflag = tio.c_cflag;
    line.iflag = tio.c_iflag;
    line.lflag = tio.c_lflag;
    return line;
}
