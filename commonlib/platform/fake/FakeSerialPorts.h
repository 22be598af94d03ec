// In-memory serial ports: a scripted set of ports, bytes fed to them for readers, and a record of
// what was written and with which settings. Safe to feed from the test's thread while another
// thread reads.
#pragma once

#include "../SerialPort.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class KVPLATFORM_EXPORT FakeSerialPorts : public SerialPorts {
public:
    FakeSerialPorts();
    ~FakeSerialPorts() override;

    // Script: the ports present, in the order portNames() gives them.
    void setPorts(const std::vector<std::string>& names);
    // Script: another program holds the port (opening it fails with Denied) or lets it go.
    void setHeld(const std::string& portName, bool held);
    // Script: bytes arriving at the port, for its reader.
    void feed(const std::string& portName, const std::string& bytes);
    // Script: the port goes away; reads and writes on open connections fail with Io, and it is
    // no longer present.
    void unplug(const std::string& portName);

    // Record: every byte written to the port, across connections.
    std::string written(const std::string& portName) const;
    // Record: the fed bytes no reader has taken yet.
    std::size_t unread(const std::string& portName) const;
    // Record: whether a connection to the port is open now.
    bool isOpen(const std::string& portName) const;
    // Record: each successful open, in order: the port and its settings.
    std::vector<std::pair<std::string, SerialSettings>> opens() const;

    std::vector<std::string> portNames() override;
    SerialOpenResult open(const std::string& portName, const SerialSettings& settings) override;

    struct Line; // one port's state, shared with its connection

private:
    std::shared_ptr<Line> line(const std::string& portName) const;

    std::shared_ptr<std::mutex> mutex_;
    std::shared_ptr<std::condition_variable> changed_;
    std::vector<std::string> names_;
    std::map<std::string, std::shared_ptr<Line>> lines_;
    std::vector<std::pair<std::string, SerialSettings>> opens_;
};

} // namespace platform
