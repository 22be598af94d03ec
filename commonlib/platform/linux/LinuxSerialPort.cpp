#include "LinuxSerialPort.h"

#include "LinuxSerialSpeed.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

std::string systemReason(int code) {
    return std::strerror(code);
}

SerialError errorOf(SerialErrorKind kind, const std::string& portName, const std::string& what, int code) {
    SerialError error;
    error.kind = kind;
    error.message = portName + ": " + what + (code ? " (" + systemReason(code) + ")" : std::string());
    return error;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool isTerminalDevicePath(const std::string& path) {
    if (startsWith(path, "/dev/pts/")) {
        const std::string number = path.substr(9);
        return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
    }
    if (path.find('/', 5) != std::string::npos)
        return false;
    if (startsWith(path, "/dev/tty")) {
        // /dev/tty is the controlling terminal and /dev/tty<n> a virtual console: opening either
        // as a port would set the program's terminal, or the console, raw.
        const std::string rest = path.substr(8);
        return !rest.empty() && rest.find_first_not_of("0123456789") != std::string::npos;
    }
    return startsWith(path, "/dev/rfcomm");
}

speed_t speedConstant(int baudRate) {
    switch (baudRate) {
    case 50:
        return B50;
    case 75:
        return B75;
    case 110:
        return B110;
    case 134:
        return B134;
    case 150:
        return B150;
    case 200:
        return B200;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 1800:
        return B1800;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 500000:
        return B500000;
    case 576000:
        return B576000;
    case 921600:
        return B921600;
    case 1000000:
        return B1000000;
    case 1152000:
        return B1152000;
    case 1500000:
        return B1500000;
    case 2000000:
        return B2000000;
    default:
        return B0;
    }
}

// Waits at most timeoutMs (negative: without end) for events on fd or for the wake-up; the
// poll() answer, with -2 for a wake-up.
int waitFor(int fd, short events, int wakeFd, int timeoutMs) {
    pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0 && (fds[1].revents & POLLIN))
            return -2;
        if (n > 0 && (fds[0].revents & (POLLERR | POLLNVAL)))
            return -1;
        // A hang-up alone still lets the last bytes be read.
        if (n > 0 && !(fds[0].revents & events) && (fds[0].revents & POLLHUP))
            return -3;
        return n;
    }
}

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
}

class LinuxSerialConnection : public SerialConnection {
public:
    LinuxSerialConnection(std::string portName, int fd, int wakeFd)
        : portName_(std::move(portName)), fd_(fd), wakeFd_(wakeFd) {}

    ~LinuxSerialConnection() override {
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_); // also ends the lock
        ::close(wakeFd_);
    }

    SerialTransfer write(const std::string& data, int timeoutMs) override {
        SerialTransfer result;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        while (result.bytes < data.size()) {
            if (interrupted_) {
                result.error = errorOf(SerialErrorKind::Interrupted, portName_, "write interrupted", 0);
                return result;
            }
            const ssize_t n = ::write(fd_, data.data() + result.bytes, data.size() - result.bytes);
            if (n > 0) {
                result.bytes += static_cast<std::uint64_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN) {
                result.error = errorOf(SerialErrorKind::Io, portName_, "write failed", errno);
                return result;
            }
            const int wait = timeoutMs < 0 ? -1 : remainingMs(deadline);
            const int ready = wait == 0 ? 0 : waitFor(fd_, POLLOUT, wakeFd_, wait);
            if (ready == 0) {
                result.error = errorOf(SerialErrorKind::TimedOut, portName_,
                                       "the port took " + std::to_string(result.bytes) + " of " +
                                           std::to_string(data.size()) + " bytes in time",
                                       0);
                return result;
            }
            if (ready == -1 || ready == -3) {
                result.error = errorOf(SerialErrorKind::Io, portName_, "the port went away", 0);
                return result;
            }
        }
        return result;
    }

    SerialTransfer read(std::string& out, std::size_t maxBytes, int timeoutMs) override {
        SerialTransfer result;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        char buffer[4096];
        for (;;) {
            if (interrupted_) {
                result.error = errorOf(SerialErrorKind::Interrupted, portName_, "read interrupted", 0);
                return result;
            }
            const std::size_t want = std::min(maxBytes, sizeof buffer);
            if (want == 0)
                return result;
            const ssize_t n = ::read(fd_, buffer, want);
            if (n > 0) {
                out.append(buffer, static_cast<std::size_t>(n));
                result.bytes = static_cast<std::uint64_t>(n);
                return result;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN) {
                result.error = errorOf(SerialErrorKind::Io, portName_, "read failed", errno);
                return result;
            }
            const int wait = timeoutMs < 0 ? -1 : remainingMs(deadline);
            if (wait == 0)
                return result;
            const int ready = waitFor(fd_, POLLIN, wakeFd_, wait);
            if (ready == 0)
                return result;
            if (ready == -1 || ready == -3) {
                result.error = errorOf(SerialErrorKind::Io, portName_, "the port went away", 0);
                return result;
            }
        }
    }

    void interrupt() override {
        interrupted_ = true;
        const std::uint64_t one = 1;
        while (::write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

private:
    std::string portName_;
    int fd_;
    int wakeFd_;
    std::atomic<bool> interrupted_{false};
};

// Sets the open terminal raw with the given line; an error when the driver refuses.
SerialError setLine(int fd, const std::string& portName, const SerialSettings& settings) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return errorOf(SerialErrorKind::Refused, portName, "not a serial port", errno);
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= sizes[settings.dataBits - 5];
    switch (settings.parity) {
    case SerialParity::None:
        break;
    case SerialParity::Even:
        tio.c_cflag |= PARENB;
        break;
    case SerialParity::Odd:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case SerialParity::Space:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    case SerialParity::Mark:
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    }
    switch (settings.stopBits) {
    case SerialStopBits::One:
        break;
    case SerialStopBits::Two:
        tio.c_cflag |= CSTOPB;
        break;
    case SerialStopBits::OneAndHalf:
        return errorOf(SerialErrorKind::BadSettings, portName, "1.5 stop bits are not possible here", 0);
    }
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = speedConstant(settings.baudRate);
    ::cfsetispeed(&tio, speed == B0 ? B38400 : speed);
    ::cfsetospeed(&tio, speed == B0 ? B38400 : speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return errorOf(SerialErrorKind::BadSettings, portName, "the port refused its line settings", errno);
    if (speed == B0 && !setOtherSerialSpeed(fd, settings.baudRate))
        return errorOf(SerialErrorKind::BadSettings, portName,
                       "the port refused " + std::to_string(settings.baudRate) + " baud", errno);
    return SerialError();
}

std::string readSmallFile(const std::string& path) {
    std::ifstream file(path);
    std::string text;
    std::getline(file, text);
    return text;
}

class LinuxSerialPorts : public SerialPorts {
public:
    explicit LinuxSerialPorts(std::string ttyClassDir) : ttyClassDir_(std::move(ttyClassDir)) {}

    std::vector<std::string> portNames() override {
        std::vector<std::string> names;
        DIR* dir = ::opendir(ttyClassDir_.c_str());
        if (!dir)
            return names;
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.empty() || name[0] == '.')
                continue;
            const std::string base = ttyClassDir_ + "/" + name;
            struct stat info {};
            // Virtual terminals and pseudo-terminals have no device behind them.
            if (::stat((base + "/device").c_str(), &info) != 0)
                continue;
            // An 8250 port the kernel reserved without finding a UART reports type 0.
            if (startsWith(name, "ttyS") && readSmallFile(base + "/type") == "0")
                continue;
            names.push_back(name);
        }
        ::closedir(dir);
        sortPortNames(names);
        return names;
    }

    SerialOpenResult open(const std::string& portName, const SerialSettings& settings) override {
        SerialOpenResult result;
        const std::string path = serialDevicePath(portName, result.error);
        if (path.empty())
            return result;
        result.error = checkSerialSettings(portName, settings);
        if (result.error.failed())
            return result;

        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const int code = errno;
            const SerialErrorKind kind =
                code == ENOENT || code == ENXIO || code == ENODEV  ? SerialErrorKind::NotFound
                : code == EBUSY || code == EACCES || code == EPERM ? SerialErrorKind::Denied
                                                                   : SerialErrorKind::Io;
            result.error = errorOf(kind, portName, "cannot open " + path, code);
            return result;
        }
        if (!::isatty(fd)) {
            ::close(fd);
            result.error = errorOf(SerialErrorKind::Refused, portName, path + " is not a serial port", 0);
            return result;
        }
        // Another program of ours, or one that locks the same way, holds it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            ::close(fd);
            result.error = errorOf(SerialErrorKind::Denied, portName, "another program holds the port", code);
            return result;
        }
        result.error = setLine(fd, portName, settings);
        if (result.error.failed()) {
            ::close(fd);
            return result;
        }
        // Later opens by others fail while we hold it (the super-user excepted).
        ::ioctl(fd, TIOCEXCL);
        const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd < 0) {
            const int code = errno;
            ::ioctl(fd, TIOCNXCL);
            ::close(fd);
            result.error = errorOf(SerialErrorKind::Io, portName, "cannot open", code);
            return result;
        }
        result.connection = std::make_unique<LinuxSerialConnection>(portName, fd, wakeFd);
        return result;
    }

private:
    std::string ttyClassDir_;
};

} // namespace

std::string serialDevicePath(const std::string& portName, SerialError& error) {
    error = SerialError();
    const std::size_t slash = portName.find('/');
    if (portName.empty() || portName.find('\0') != std::string::npos ||
        (slash != std::string::npos && slash != 0)) {
        error = errorOf(SerialErrorKind::Refused, portName, "no serial port name", 0);
        return std::string();
    }
    const std::string named = slash == std::string::npos ? "/dev/" + portName : portName;
    char* real = ::realpath(named.c_str(), nullptr);
    if (!real) {
        const int code = errno;
        error =
            errorOf(code == ENOENT || code == ENOTDIR ? SerialErrorKind::NotFound : SerialErrorKind::Refused,
                    portName, "no port " + named, code);
        return std::string();
    }
    const std::string path = real;
    std::free(real);
    if (!isTerminalDevicePath(path)) {
        error = errorOf(SerialErrorKind::Refused, portName, path + " is no serial port device", 0);
        return std::string();
    }
    return path;
}

std::unique_ptr<SerialPorts> createLinuxSerialPorts(const std::string& ttyClassDir) {
    return std::make_unique<LinuxSerialPorts>(ttyClassDir);
}

std::unique_ptr<SerialPorts> createNativeSerialPorts() {
    return createLinuxSerialPorts("/sys/class/tty");
}

} // namespace platform
