#include "SerialPort.h"

#include "BackendSlot.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

BackendSlot<SerialPorts>& slot() {
    static BackendSlot<SerialPorts> instance;
    return instance;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Compares a and b with runs of digits compared by value.
bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t endA = i, endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // Without leading zeros the longer run is the larger number.
            std::size_t startA = i, startB = j;
            while (startA + 1 < endA && a[startA] == '0')
                ++startA;
            while (startB + 1 < endB && b[startB] == '0')
                ++startB;
            if (endA - startA != endB - startB)
                return endA - startA < endB - startB;
            const int order = a.compare(startA, endA - startA, b, startB, endB - startB);
            if (order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

} // namespace

SerialConnection::~SerialConnection() = default;
SerialPorts::~SerialPorts() = default;

SerialError checkSerialSettings(const std::string& portName, const SerialSettings& settings) {
    SerialError error;
    if (settings.baudRate <= 0) {
        error.kind = SerialErrorKind::BadSettings;
        error.message = portName + ": baud rate " + std::to_string(settings.baudRate) + " is not above 0";
    } else if (settings.dataBits < 5 || settings.dataBits > 8) {
        error.kind = SerialErrorKind::BadSettings;
        error.message =
            portName + ": " + std::to_string(settings.dataBits) + " data bits (5 to 8 are possible)";
    }
    return error;
}

bool isComPortName(const std::string& portName) {
    if (portName.size() < 4 || portName.size() > 6)
        return false;
    if (std::toupper(static_cast<unsigned char>(portName[0])) != 'C' ||
        std::toupper(static_cast<unsigned char>(portName[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(portName[2])) != 'M' || portName[3] == '0')
        return false;
    if (!std::all_of(portName.begin() + 3, portName.end(), isDigit))
        return false;
    return std::stoi(portName.substr(3)) <= 256;
}

void sortPortNames(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), naturalLess);
}

SerialPorts& serialPorts() {
    return slot().get(&createNativeSerialPorts);
}

void installSerialPorts(std::unique_ptr<SerialPorts> backend) {
    slot().install(std::move(backend));
}

} // namespace platform
