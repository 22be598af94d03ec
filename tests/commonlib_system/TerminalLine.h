// The line settings of a terminal as the kernel keeps them, any rate included (termios2).
#pragma once

struct TerminalLine {
    unsigned outputSpeed = 0; // bits per second
    unsigned cflag = 0, iflag = 0, lflag = 0;
};

// The line of the open terminal fd (a pty's master shows its slave's).
TerminalLine terminalLineOf(int fd);
