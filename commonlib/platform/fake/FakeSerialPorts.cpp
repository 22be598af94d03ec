#include "FakeSerialPorts.h"

#include <algorithm>
#include <chrono>

namespace platform {

struct FakeSerialPorts::Line {
    std::string incoming;
    std::string written;
    bool present = true;
    bool held = false;
    bool open = false;
};

namespace {

SerialError errorOf(SerialErrorKind kind, const std::string& portName, const std::string& what) {
    SerialError error;
    error.kind = kind;
    error.message = portName + ": " + what;
    return error;
}

class FakeConnection : public SerialConnection {
public:
    FakeConnection(std::string portName, std::shared_ptr<FakeSerialPorts::Line> line,
                   std::shared_ptr<std::mutex> mutex, std::shared_ptr<std::condition_variable> changed)
        : portName_(std::move(portName)), line_(std::move(line)), mutex_(std::move(mutex)),
          changed_(std::move(changed)) {}

    ~FakeConnection() override {
        std::lock_guard<std::mutex> lock(*mutex_);
        line_->open = false;
    }

    SerialTransfer write(const std::string& data, int) override {
        SerialTransfer result;
        std::lock_guard<std::mutex> lock(*mutex_);
        if (interrupted_)
            result.error = errorOf(SerialErrorKind::Interrupted, portName_, "write interrupted");
        else if (!line_->present)
            result.error = errorOf(SerialErrorKind::Io, portName_, "the port went away");
        else {
            line_->written += data;
            result.bytes = data.size();
        }
        return result;
    }

    SerialTransfer read(std::string& out, std::size_t maxBytes, int timeoutMs) override {
        SerialTransfer result;
        std::unique_lock<std::mutex> lock(*mutex_);
        const auto ready = [this] { return interrupted_ || !line_->present || !line_->incoming.empty(); };
        if (timeoutMs < 0)
            changed_->wait(lock, ready);
        else
            changed_->wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
        if (interrupted_) {
            result.error = errorOf(SerialErrorKind::Interrupted, portName_, "read interrupted");
        } else if (!line_->present) {
            result.error = errorOf(SerialErrorKind::Io, portName_, "the port went away");
        } else {
            const std::size_t taken = std::min(maxBytes, line_->incoming.size());
            out.append(line_->incoming, 0, taken);
            line_->incoming.erase(0, taken);
            result.bytes = taken;
        }
        return result;
    }

    void interrupt() override {
        {
            std::lock_guard<std::mutex> lock(*mutex_);
            interrupted_ = true;
        }
        changed_->notify_all();
    }

private:
    std::string portName_;
    std::shared_ptr<FakeSerialPorts::Line> line_;
    std::shared_ptr<std::mutex> mutex_;
    std::shared_ptr<std::condition_variable> changed_;
    bool interrupted_ = false; // guarded by mutex_
};

} // namespace

FakeSerialPorts::FakeSerialPorts()
    : mutex_(std::make_shared<std::mutex>()), changed_(std::make_shared<std::condition_variable>()) {}

FakeSerialPorts::~FakeSerialPorts() = default;

std::shared_ptr<FakeSerialPorts::Line> FakeSerialPorts::line(const std::string& portName) const {
    const auto found = lines_.find(portName);
    return found == lines_.end() ? nullptr : found->second;
}

void FakeSerialPorts::setPorts(const std::vector<std::string>& names) {
    std::lock_guard<std::mutex> lock(*mutex_);
    names_ = names;
    for (auto& entry : lines_)
        entry.second->present = false;
    for (const std::string& name : names) {
        std::shared_ptr<Line>& entry = lines_[name];
        if (!entry)
            entry = std::make_shared<Line>();
        entry->present = true;
    }
}

void FakeSerialPorts::setHeld(const std::string& portName, bool held) {
    std::lock_guard<std::mutex> lock(*mutex_);
    if (const std::shared_ptr<Line> entry = line(portName))
        entry->held = held;
}

void FakeSerialPorts::feed(const std::string& portName, const std::string& bytes) {
    {
        std::lock_guard<std::mutex> lock(*mutex_);
        if (const std::shared_ptr<Line> entry = line(portName))
            entry->incoming += bytes;
    }
    changed_->notify_all();
}

void FakeSerialPorts::unplug(const std::string& portName) {
    {
        std::lock_guard<std::mutex> lock(*mutex_);
        if (const std::shared_ptr<Line> entry = line(portName))
            entry->present = false;
        names_.erase(std::remove(names_.begin(), names_.end(), portName), names_.end());
    }
    changed_->notify_all();
}

std::string FakeSerialPorts::written(const std::string& portName) const {
    std::lock_guard<std::mutex> lock(*mutex_);
    const std::shared_ptr<Line> entry = line(portName);
    return entry ? entry->written : std::string();
}

std::size_t FakeSerialPorts::unread(const std::string& portName) const {
    std::lock_guard<std::mutex> lock(*mutex_);
    const std::shared_ptr<Line> entry = line(portName);
    return entry ? entry->incoming.size() : 0;
}

bool FakeSerialPorts::isOpen(const std::string& portName) const {
    std::lock_guard<std::mutex> lock(*mutex_);
    const std::shared_ptr<Line> entry = line(portName);
    return entry && entry->open;
}

std::vector<std::pair<std::string, SerialSettings>> FakeSerialPorts::opens() const {
    std::lock_guard<std::mutex> lock(*mutex_);
    return opens_;
}

std::vector<std::string> FakeSerialPorts::portNames() {
    std::lock_guard<std::mutex> lock(*mutex_);
    return names_;
}

SerialOpenResult FakeSerialPorts::open(const std::string& portName, const SerialSettings& settings) {
    SerialOpenResult result;
    result.error = checkSerialSettings(portName, settings);
    if (result.error.failed())
        return result;
    std::lock_guard<std::mutex> lock(*mutex_);
    const std::shared_ptr<Line> entry = line(portName);
    if (!entry || !entry->present) {
        result.error = errorOf(SerialErrorKind::NotFound, portName, "no such port");
        return result;
    }
    if (entry->held || entry->open) {
        result.error = errorOf(SerialErrorKind::Denied, portName, "another program holds the port");
        return result;
    }
    entry->open = true;
    opens_.emplace_back(portName, settings);
    result.connection = std::make_unique<FakeConnection>(portName, entry, mutex_, changed_);
    return result;
}

} // namespace platform
