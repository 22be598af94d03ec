#include "ComPrinter.h"

#include "ports/SerialLink.h"

#include <QTextCodec>

#include <limits>

namespace {

constexpr long long kBitsPerByte = 10; // start bit, 8 data bits, stop bit

QString portNameOf(const std::string& gbkName) {
    QTextCodec* codec = QTextCodec::codecForName("GBK");
    if (!codec)
        return QString::fromLatin1(gbkName.c_str());
    return codec->toUnicode(gbkName.data(), static_cast<int>(gbkName.size()));
}

// The given rate, 8 data bits, no parity, 1 stop bit (the layer's defaults).
platform::SerialSettings lineSettings(int baudRate) {
    platform::SerialSettings settings;
    settings.baudRate = baudRate;
    return settings;
}

} // namespace

ComPrinter::ComPrinter(std::string portName, int baudRate)
    : BasePrinter(std::move(portName)), m_baudRate(baudRate) {}

int ComPrinter::writeTimeFor(std::size_t size, int baudRate, int writeTimeoutMs) {
    if (baudRate < 1)
        baudRate = PrinterDevice::DefaultComRate;
    const long long lineMs = (static_cast<long long>(size) * kBitsPerByte * 1000 + baudRate - 1) / baudRate;
    const long long total = lineMs + writeTimeoutMs;
    return static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
}

bool ComPrinter::writeData(std::string data) {
    SerialLink port;
    if (!port.open(portNameOf(name()), lineSettings(m_baudRate))) {
        qWarning("serial printer: %s", qUtf8Printable(port.errorString()));
        return false;
    }
    const QByteArray bytes(data.data(), static_cast<int>(data.size()));
    if (!port.writeAll(bytes, writeTimeFor(data.size(), m_baudRate, writeTimeout()))) {
        qWarning("serial printer: %s", qUtf8Printable(port.errorString()));
        return false;
    }
    return true;
}

PrinterDevice::PrinterStatus ComPrinter::getStatus() {
    SerialLink port;
    if (port.open(portNameOf(name()), lineSettings(m_baudRate)))
        return PrinterDevice::StatusOk;
    return port.errorKind() == platform::SerialErrorKind::Denied ? PrinterDevice::StatusBusy
                                                                 : PrinterDevice::StatusError;
}
