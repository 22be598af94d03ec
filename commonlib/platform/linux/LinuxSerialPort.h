// The Linux serial ports: terminal devices set raw through termios.
//
// A port name without a slash is a device of /dev ("ttyS0"); an absolute path names the device
// itself ("/dev/pts/4", "/dev/serial/by-id/..."); a relative path is refused. Only a terminal device (after
// links are followed, /dev/tty*, /dev/pts/<n> or /dev/rfcomm*) is opened, never the controlling terminal
// /dev/tty nor a virtual console /dev/tty<n>; a port is held with an exclusive lock and the terminal's
// exclusive mode while open.
#pragma once

#include "../SerialPort.h"

#include <memory>
#include <string>

namespace platform {

// The device path a port name opens, links followed; empty with error set when the name is no
// serial port of this system (Refused) or nothing of that name exists (NotFound).
KVPLATFORM_EXPORT std::string serialDevicePath(const std::string& portName, SerialError& error);

// A backend that lists the terminals of a sysfs class folder (the native one uses
// "/sys/class/tty"): those with a device behind them, leaving out 8250 ports without a UART.
KVPLATFORM_EXPORT std::unique_ptr<SerialPorts> createLinuxSerialPorts(const std::string& ttyClassDir);

} // namespace platform
