// Serial ports: the ports present, and one port opened with its line settings for writing and
// reading bytes.
//
// Port names are the system's own: "COM3" on Windows (opened as \\.\COM3, overlapped), "ttyS0"
// or a device path such as "/dev/pts/4" on Linux (a name without a slash is a device of /dev).
// A name that is no serial port name of the platform is refused before anything is opened, so a
// name from the settings file cannot reach an arbitrary file or device; a device that opens but
// takes no line settings is closed again before a byte is written.
//
// Flow control is always off. Failures are values: a kind the caller can act on and a message
// for the log.
#pragma once

#include "PlatformExport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class SerialParity : std::uint8_t { None, Odd, Even, Mark, Space };
enum class SerialStopBits : std::uint8_t { One, OneAndHalf, Two };

// The line settings; the defaults are 9600 8N1.
struct SerialSettings {
    std::int32_t baudRate = 9600; // bits per second, above 0
    std::int32_t dataBits = 8;    // 5 to 8
    SerialParity parity = SerialParity::None;
    SerialStopBits stopBits = SerialStopBits::One;
};

enum class SerialErrorKind : std::uint8_t {
    None,
    Refused,     // the name is no serial port name, or the device is no serial port
    NotFound,    // no port of that name is present
    Denied,      // another program holds the port, or access is not allowed
    BadSettings, // the line settings are out of range or the port does not take them
    TimedOut,    // a write did not finish within its time
    Interrupted, // interrupt() was called
    Io,          // the port failed while open (a device that went away, for example)
};

struct SerialError {
    SerialErrorKind kind = SerialErrorKind::None;
    // For the log: the port, what failed and the system's reason.
    std::string message;

    bool failed() const { return kind != SerialErrorKind::None; }
};

// What one read or write did: the bytes moved, and the error that ended it (None when it ended
// normally).
struct SerialTransfer {
    std::uint64_t bytes = 0;
    SerialError error;
};

// One open port, not shared with other programs; closed when destroyed. One thread may read while
// another writes; interrupt() may be called from any thread. Destroy it only after every thread
// has left read() and write().
class KVPLATFORM_EXPORT SerialConnection {
public:
    virtual ~SerialConnection();

    // Writes every byte of data, waiting at most timeoutMs in all (0: only what the port takes at
    // once; negative: without end). Ends with TimedOut when the port took fewer bytes in time.
    // "Written" means handed to the port's driver; it may still be leaving the line.
    virtual SerialTransfer write(const std::string& data, int timeoutMs) = 0;

    // Waits at most timeoutMs (negative: without end) for bytes and appends to out what has
    // arrived, at most maxBytes. A time-out ends with 0 bytes and no error.
    virtual SerialTransfer read(std::string& out, std::size_t maxBytes, int timeoutMs) = 0;

    // Ends every read and write that waits now or starts later with Interrupted: how another
    // thread stops a reader before the port is closed.
    virtual void interrupt() = 0;
};

// The result of opening a port: a connection, or the error and no connection.
struct SerialOpenResult {
    std::unique_ptr<SerialConnection> connection;
    SerialError error;
};

class KVPLATFORM_EXPORT SerialPorts {
public:
    virtual ~SerialPorts();

    // The names of the serial ports present now, sorted by name with numbers by value ("COM2"
    // before "COM10"); empty when there are none or the system cannot be asked.
    virtual std::vector<std::string> portNames() = 0;

    // Opens the port for reading and writing, not shared, and sets its line to settings.
    virtual SerialOpenResult open(const std::string& portName, const SerialSettings& settings) = 0;
};

// An error when settings are out of range (baud rate not above 0, data bits not 5 to 8), else none.
KVPLATFORM_EXPORT SerialError checkSerialSettings(const std::string& portName,
                                                  const SerialSettings& settings);

// "COM" (any case) followed by a number from 1 to 256 without a leading zero.
KVPLATFORM_EXPORT bool isComPortName(const std::string& portName);

// Sorts port names with the numbers in them compared by value ("ttyS2" before "ttyS10").
KVPLATFORM_EXPORT void sortPortNames(std::vector<std::string>& names);

// The serial port backend in use; the native one is created on first use.
KVPLATFORM_EXPORT SerialPorts& serialPorts();
// Replaces the backend in use (tests install a FakeSerialPorts).
KVPLATFORM_EXPORT void installSerialPorts(std::unique_ptr<SerialPorts> backend);
// The backend of the platform the library is built for.
KVPLATFORM_EXPORT std::unique_ptr<SerialPorts> createNativeSerialPorts();

} // namespace platform
