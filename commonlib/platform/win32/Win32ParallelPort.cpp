// Windows backend of ParallelPort: "LPTn" opened as a file of the device namespace (\\.\LPTn),
// for reading and writing, not shared, existing only. Names that are no port names are refused
// before anything is opened.
#include "../ParallelPort.h"

#include <windows.h>

#include <algorithm>

namespace platform {
namespace {

// The open port, closed when it goes out of scope.
class PortFile {
public:
    explicit PortFile(const std::string& portName) {
        if (!isParallelPortName(portName))
            return;
        // A port name is plain ASCII (checked above); the device is named in capitals.
        const std::wstring path = L"\\\\.\\LPT" + std::wstring(portName.begin() + 3, portName.end());
        handle_ = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~PortFile() {
        if (isOpen())
            ::CloseHandle(handle_);
    }
    PortFile(const PortFile&) = delete;
    PortFile& operator=(const PortFile&) = delete;

    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

    // Writes until every byte is taken or the port reports an error; the count taken.
    std::uint64_t writeAll(const std::string& data) {
        std::uint64_t done = 0;
        while (done < data.size()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::uint64_t>(data.size() - done, 1u << 20));
            DWORD written = 0;
            if (!::WriteFile(handle_, data.data() + done, chunk, &written, nullptr) || written == 0)
                break;
            done += written;
        }
        return done;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

class Win32ParallelPort : public ParallelPort {
public:
    bool canOpen(const std::string& portName) override {
        PortFile port(portName);
        return port.isOpen();
    }

    PortWriteResult write(const std::string& portName, const std::string& data) override {
        PortWriteResult result;
        PortFile port(portName);
        if (!port.isOpen())
            return result;
        result.opened = true;
        result.bytesWritten = port.writeAll(data);
        return result;
    }
};

} // namespace

std::unique_ptr<ParallelPort> createNativeParallelPort() {
    return std::make_unique<Win32ParallelPort>();
}

} // namespace platform
