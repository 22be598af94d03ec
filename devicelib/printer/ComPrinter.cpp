#include "ComPrinter.h"

#include <QDeadlineTimer>
#include <QSerialPort>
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
    QSerialPort port;
    port.setPortName(portNameOf(name()));
    if (!port.open(QIODevice::ReadWrite))
        return false;
    // The line settings stay as they are when the port closes: restoring others while the last
    // bytes are still leaving the port would garble them. (Deprecated in Qt 5.15, where ports
    // are still restored by default.)
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    port.setSettingsRestoredOnClose(false);
    QT_WARNING_POP
    if (!port.setBaudRate(m_baudRate, QSerialPort::AllDirections) || !port.setDataBits(QSerialPort::Data8) ||
        !port.setFlowControl(QSerialPort::NoFlowControl) || !port.setParity(QSerialPort::NoParity) ||
        !port.setStopBits(QSerialPort::OneStop))
        return false;

    const qint64 size = static_cast<qint64>(data.size());
    if (port.write(data.data(), size) != size)
        return false;
    QDeadlineTimer deadline(writeTimeFor(data.size(), m_baudRate, writeTimeout()));
    while (port.bytesToWrite() > 0) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0 || !port.waitForBytesWritten(static_cast<int>(remaining)))
            return false;
    }
    return true;
}

PrinterDevice::PrinterStatus ComPrinter::getStatus() {
    QSerialPort port;
    port.setPortName(portNameOf(name()));
    if (port.open(QIODevice::ReadWrite))
        return PrinterDevice::StatusOk;
    return port.error() == QSerialPort::PermissionError ? PrinterDevice::StatusBusy
                                                        : PrinterDevice::StatusError;
}
