#include "LinuxParallelPort.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

// An open, exclusively locked device file; closed when it goes out of scope.
class PortFile {
public:
    explicit PortFile(const std::string& path) {
        if (path.empty())
            return;
        // Existing files only (no O_CREAT), never a terminal of ours.
        fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~PortFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PortFile(const PortFile&) = delete;
    PortFile& operator=(const PortFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // Writes until every byte is taken or the device reports an error; the count taken.
    std::uint64_t writeAll(const std::string& data) {
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

private:
    int fd_ = -1;
};

class LinuxParallelPort : public ParallelPort {
public:
    explicit LinuxParallelPort(std::string deviceDir) : deviceDir_(std::move(deviceDir)) {}

    bool canOpen(const std::string& portName) override {
        PortFile file(parallelDevicePath(deviceDir_, portName));
        return file.isOpen();
    }

    PortWriteResult write(const std::string& portName, const std::string& data) override {
        PortWriteResult result;
        PortFile file(parallelDevicePath(deviceDir_, portName));
        if (!file.isOpen())
            return result;
        result.opened = true;
        result.bytesWritten = file.writeAll(data);
        return result;
    }

private:
    std::string deviceDir_;
};

} // namespace

std::string parallelDevicePath(const std::string& deviceDir, const std::string& portName) {
    if (!isParallelPortName(portName))
        return std::string();
    const int number = std::stoi(portName.substr(3));
    return deviceDir + "/lp" + std::to_string(number - 1);
}

std::unique_ptr<ParallelPort> createLinuxParallelPort(const std::string& deviceDir) {
    return std::make_unique<LinuxParallelPort>(deviceDir);
}

std::unique_ptr<ParallelPort> createNativeParallelPort() {
    return createLinuxParallelPort("/dev");
}

} // namespace platform
