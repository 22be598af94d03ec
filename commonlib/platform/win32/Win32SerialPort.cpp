// Windows backend of SerialPorts: the ports the system lists under HARDWARE\DEVICEMAP\SERIALCOMM
// and as DOS device names, each opened as \\.\NAME for overlapped I/O, not shared, with its line
// set by SetCommState. A read asks the port how many bytes it holds and reads exactly those, which
// ends at once; while it holds none, the read looks again every kPollMs. Wine's serial driver ends
// an overlapped read only when its buffer is full (Windows ends it with the first bytes), and a
// read cancelled there now and then never ended: its GetOverlappedResult waited for ever. Every
// wait also watches the connection's interrupt event, and an operation given up is cancelled
// before its buffer goes.
#include "../SerialPort.h"

#include "Win32Text.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <vector>

namespace platform {
namespace {

// Milliseconds between two looks at a port that holds no bytes.
constexpr DWORD kPollMs = 10;
// Bound of a read of bytes the port already holds, which ends at once unless the driver errs.
constexpr DWORD kHeldBytesReadMs = 1000;

std::string systemReason(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = length ? win32::toUtf8(text, static_cast<int>(length)) : std::string();
    if (text)
        ::LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    return "error " + std::to_string(code) + (reason.empty() ? std::string() : ": " + reason);
}

SerialError errorOf(SerialErrorKind kind, const std::string& portName, const std::string& what, DWORD code) {
    SerialError error;
    error.kind = kind;
    error.message = portName + ": " + what + (code ? " (" + systemReason(code) + ")" : std::string());
    return error;
}

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The port names of the SERIALCOMM key (values are the names, "COM3").
std::vector<std::string> registeredPorts() {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[256];
        DWORD valueNameLength = 256;
        wchar_t data[256] = {};
        DWORD dataSize = sizeof(data) - sizeof(wchar_t);
        DWORD type = 0;
        const LONG status = ::RegEnumValueW(key, index, valueName, &valueNameLength, nullptr, &type,
                                            reinterpret_cast<BYTE*>(data), &dataSize);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || type != REG_SZ)
            continue;
        const std::string name = win32::toUtf8(data);
        if (!name.empty())
            names.push_back(name);
    }
    ::RegCloseKey(key);
    return names;
}

// The DOS device names that are COM port names.
std::vector<std::string> dosComPorts() {
    std::vector<std::string> names;
    std::vector<wchar_t> buffer(64 * 1024);
    DWORD length = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        length = ::QueryDosDeviceW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length != 0 || ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        buffer.resize(buffer.size() * 4);
    }
    for (DWORD at = 0; at < length && buffer[at] != 0;) {
        const std::wstring name(&buffer[at]);
        at += static_cast<DWORD>(name.size()) + 1;
        const std::string utf8 = win32::toUtf8(name);
        if (isComPortName(utf8))
            names.push_back(upper(utf8));
    }
    return names;
}

// A name the system lists may be opened even when it is no "COMn" (a virtual port driver's), as
// long as it cannot leave the device namespace.
bool isPlainDeviceName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

class Event {
public:
    Event() : handle_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Event() {
        if (handle_)
            ::CloseHandle(handle_);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

class Win32SerialConnection : public SerialConnection {
public:
    Win32SerialConnection(std::string portName, HANDLE port) : portName_(std::move(portName)), port_(port) {}

    ~Win32SerialConnection() override { ::CloseHandle(port_); }

    bool ready() const { return readEvent_.get() && writeEvent_.get() && wake_.get(); }

    SerialTransfer write(const std::string& data, int timeoutMs) override {
        SerialTransfer result;
        const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(std::max(timeoutMs, 0));
        while (result.bytes < data.size()) {
            const DWORD chunk =
                static_cast<DWORD>(std::min<std::uint64_t>(data.size() - result.bytes, 1u << 20));
            DWORD done = 0;
            const Outcome outcome = transfer(false, const_cast<char*>(data.data()) + result.bytes, chunk,
                                             timeoutMs, deadline, done, result.error);
            result.bytes += done;
            if (outcome == Outcome::Failed)
                return result;
            if (outcome == Outcome::TimedOut ||
                (done == 0 && timeoutMs >= 0 && ::GetTickCount64() >= deadline)) {
                result.error = errorOf(SerialErrorKind::TimedOut, portName_,
                                       "the port took " + std::to_string(result.bytes) + " of " +
                                           std::to_string(data.size()) + " bytes in time",
                                       0);
                return result;
            }
        }
        return result;
    }

    SerialTransfer read(std::string& out, std::size_t maxBytes, int timeoutMs) override {
        SerialTransfer result;
        if (maxBytes == 0)
            return result;
        const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(std::max(timeoutMs, 0));
        for (;;) {
            if (interrupted_) {
                result.error = errorOf(SerialErrorKind::Interrupted, portName_, "read interrupted", 0);
                return result;
            }
            DWORD errors = 0;
            COMSTAT status{};
            if (!::ClearCommError(port_, &errors, &status)) {
                result.error = errorOf(SerialErrorKind::Io, portName_, "read failed", ::GetLastError());
                return result;
            }
            if (status.cbInQue > 0) {
                // The bytes are there: a read of that many ends at once, on Wine as well.
                std::vector<char> buffer(std::min<std::size_t>({maxBytes, status.cbInQue, 64 * 1024}));
                DWORD done = 0;
                const Outcome outcome =
                    transfer(true, buffer.data(), static_cast<DWORD>(buffer.size()), int(kHeldBytesReadMs),
                             ::GetTickCount64() + kHeldBytesReadMs, done, result.error);
                if (done > 0) {
                    out.append(buffer.data(), done);
                    result.bytes = done;
                    result.error = SerialError();
                    return result;
                }
                if (outcome == Outcome::Failed)
                    return result;
            }
            const DWORD pause = std::min<DWORD>(remainingMs(timeoutMs, deadline), kPollMs);
            if (pause == 0)
                return result;
            ::WaitForSingleObject(wake_.get(), pause);
        }
    }

    void interrupt() override {
        interrupted_ = true;
        ::SetEvent(wake_.get());
    }

private:
    enum class Outcome { Done, TimedOut, Failed };

    static DWORD remainingMs(int timeoutMs, ULONGLONG deadline) {
        if (timeoutMs < 0)
            return INFINITE;
        const ULONGLONG now = ::GetTickCount64();
        return now >= deadline ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, INFINITE - 1));
    }

    // One overlapped ReadFile or WriteFile, waited for until it ends, the deadline passes or the
    // connection is interrupted; done holds the bytes moved even when it was given up.
    Outcome transfer(bool reading, char* buffer, DWORD size, int timeoutMs, ULONGLONG deadline, DWORD& done,
                     SerialError& error) {
        done = 0;
        if (interrupted_) {
            error = errorOf(SerialErrorKind::Interrupted, portName_,
                            reading ? "read interrupted" : "write interrupted", 0);
            return Outcome::Failed;
        }
        OVERLAPPED overlapped{};
        overlapped.hEvent = reading ? readEvent_.get() : writeEvent_.get();
        ::ResetEvent(overlapped.hEvent);
        const BOOL started = reading ? ::ReadFile(port_, buffer, size, nullptr, &overlapped)
                                     : ::WriteFile(port_, buffer, size, nullptr, &overlapped);
        if (!started && ::GetLastError() != ERROR_IO_PENDING) {
            const DWORD code = ::GetLastError();
            error = errorOf(SerialErrorKind::Io, portName_, reading ? "read failed" : "write failed", code);
            return Outcome::Failed;
        }
        DWORD wait = WAIT_OBJECT_0;
        if (!started) {
            const HANDLE handles[2] = {overlapped.hEvent, wake_.get()};
            wait = ::WaitForMultipleObjects(2, handles, FALSE, remainingMs(timeoutMs, deadline));
        }
        if (wait == WAIT_OBJECT_0) {
            if (::GetOverlappedResult(port_, &overlapped, &done, FALSE))
                return Outcome::Done;
            const DWORD code = ::GetLastError();
            error = errorOf(SerialErrorKind::Io, portName_, reading ? "read failed" : "write failed", code);
            return Outcome::Failed;
        }
        // Given up: cancel, and wait until the system has let go of the buffer. What moved before
        // the cancel still counts.
        ::CancelIoEx(port_, &overlapped);
        ::GetOverlappedResult(port_, &overlapped, &done, TRUE);
        if (wait == WAIT_OBJECT_0 + 1) {
            error = errorOf(SerialErrorKind::Interrupted, portName_,
                            reading ? "read interrupted" : "write interrupted", 0);
            return Outcome::Failed;
        }
        return Outcome::TimedOut;
    }

    std::string portName_;
    HANDLE port_;
    Event readEvent_;
    Event writeEvent_;
    Event wake_; // set once by interrupt() and left set
    std::atomic<bool> interrupted_{false};
};

class Win32SerialPorts : public SerialPorts {
public:
    std::vector<std::string> portNames() override {
        std::vector<std::string> names = registeredPorts();
        for (const std::string& name : dosComPorts()) {
            const bool known = std::any_of(names.begin(), names.end(),
                                           [&](const std::string& listed) { return upper(listed) == name; });
            if (!known)
                names.push_back(name);
        }
        sortPortNames(names);
        return names;
    }

    SerialOpenResult open(const std::string& portName, const SerialSettings& settings) override {
        SerialOpenResult result;
        if (!isAllowedName(portName)) {
            result.error = errorOf(SerialErrorKind::Refused, portName, "no serial port name", 0);
            return result;
        }
        result.error = checkSerialSettings(portName, settings);
        if (result.error.failed())
            return result;
        const std::wstring path = L"\\\\.\\" + win32::toWide(upper(portName));
        const HANDLE port = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (port == INVALID_HANDLE_VALUE) {
            const DWORD code = ::GetLastError();
            const SerialErrorKind kind =
                code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? SerialErrorKind::NotFound
                : code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_BUSY
                    ? SerialErrorKind::Denied
                    : SerialErrorKind::Io;
            result.error = errorOf(kind, portName, "cannot open the port", code);
            return result;
        }
        auto connection = std::make_unique<Win32SerialConnection>(portName, port);
        if (!connection->ready()) {
            result.error = errorOf(SerialErrorKind::Io, portName, "cannot open the port", ::GetLastError());
            return result;
        }
        result.error = setLine(port, portName, settings);
        if (!result.error.failed())
            result.connection = std::move(connection);
        return result;
    }

private:
    static bool isAllowedName(const std::string& portName) {
        if (isComPortName(portName))
            return true;
        if (!isPlainDeviceName(portName))
            return false;
        const std::vector<std::string> listed = registeredPorts();
        return std::any_of(listed.begin(), listed.end(),
                           [&](const std::string& name) { return upper(name) == upper(portName); });
    }

    static SerialError setLine(HANDLE port, const std::string& portName, const SerialSettings& settings) {
        DCB dcb{};
        dcb.DCBlength = sizeof(dcb);
        if (!::GetCommState(port, &dcb))
            return errorOf(SerialErrorKind::Refused, portName, "not a serial port", ::GetLastError());
        dcb.BaudRate = static_cast<DWORD>(settings.baudRate);
        dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
        switch (settings.parity) {
        case SerialParity::None:
            dcb.Parity = NOPARITY;
            break;
        case SerialParity::Odd:
            dcb.Parity = ODDPARITY;
            break;
        case SerialParity::Even:
            dcb.Parity = EVENPARITY;
            break;
        case SerialParity::Mark:
            dcb.Parity = MARKPARITY;
            break;
        case SerialParity::Space:
            dcb.Parity = SPACEPARITY;
            break;
        }
        dcb.fParity = settings.parity == SerialParity::None ? FALSE : TRUE;
        switch (settings.stopBits) {
        case SerialStopBits::One:
            dcb.StopBits = ONESTOPBIT;
            break;
        case SerialStopBits::OneAndHalf:
            dcb.StopBits = ONE5STOPBITS;
            break;
        case SerialStopBits::Two:
            dcb.StopBits = TWOSTOPBITS;
            break;
        }
        // Binary, no flow control of any kind, DTR and RTS raised, nothing replaced or dropped.
        dcb.fBinary = TRUE;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fTXContinueOnXoff = TRUE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fErrorChar = FALSE;
        dcb.fNull = FALSE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        dcb.fAbortOnError = FALSE;
        if (!::SetCommState(port, &dcb))
            return errorOf(SerialErrorKind::BadSettings, portName, "the port refused its line settings",
                           ::GetLastError());
        // A read ends as soon as bytes are there (on Windows; Wine waits for a full buffer, and a
        // read given up hands over what it has), or after a minute without any; writes have no
        // time-out of the port's own.
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
        timeouts.ReadTotalTimeoutConstant = 60000;
        if (!::SetCommTimeouts(port, &timeouts))
            return errorOf(SerialErrorKind::Io, portName, "the port refused its time-outs", ::GetLastError());
        return SerialError();
    }
};

} // namespace

std::unique_ptr<SerialPorts> createNativeSerialPorts() {
    return std::make_unique<Win32SerialPorts>();
}

} // namespace platform
