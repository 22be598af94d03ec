#!/usr/bin/env python3
"""The Linux end of the pseudo-terminal that the Windows test program opens as a COM port.

Writes the terminal's path to the file given as first argument, then answers every message
(4-byte little-endian length, then that many bytes) after a short pause with one line:
"<length> <crc32 as 8 hex digits> <baud> <data bits><parity N/E/O><stop bits 1/2>\n",
the line settings being the ones the terminal has when the message arrived.
Ends after the number of seconds given as second argument, when the script that started it has
gone, or when killed.
"""
import os
import select
import struct
import sys
import termios
import time
import tty
import zlib

SPEEDS = {getattr(termios, name): int(name[1:]) for name in dir(termios)
          if name.startswith("B") and name[1:].isdigit()}
SIZES = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}


def line_of(fd):
    _, _, cflag, _, _, ospeed, _ = termios.tcgetattr(fd)
    parity = "N"
    if cflag & termios.PARENB:
        parity = "O" if cflag & termios.PARODD else "E"
    stop = 2 if cflag & termios.CSTOPB else 1
    return "%d %d%s%d" % (SPEEDS.get(ospeed, 0), SIZES[cflag & termios.CSIZE], parity, stop)


def main():
    master, slave = os.openpty()  # the slave stays open here, so the terminal lives between opens
    tty.setraw(master)
    with open(sys.argv[1] + ".part", "w") as out:
        out.write(os.ttyname(slave))
    os.rename(sys.argv[1] + ".part", sys.argv[1])
    end = time.monotonic() + float(sys.argv[2])
    parent = os.getppid()
    pending = b""
    while time.monotonic() < end and os.getppid() == parent:
        ready, _, _ = select.select([master], [], [], 0.5)
        if not ready:
            continue
        try:
            pending += os.read(master, 65536)
        except OSError:
            continue
        while len(pending) >= 4:
            (length,) = struct.unpack("<I", pending[:4])
            if len(pending) < 4 + length:
                break
            payload, pending = pending[4:4 + length], pending[4 + length:]
            answer = "%d %08x %s\n" % (length, zlib.crc32(payload), line_of(slave))
            time.sleep(0.2)  # the reader is waiting by then
            os.write(master, answer.encode())


if __name__ == "__main__":
    main()
