#include "NetworkPrinter.h"

#include "PrinterTransportSettings.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

// Writes data over a new connection to address; true when every byte was handed to the network.
bool sendAll(const std::string& address, const std::string& data, int timeoutMs) {
    QHostAddress host;
    if (!host.setAddress(QString::fromLatin1(address.c_str())))
        return false;
    QTcpSocket socket;
    socket.connectToHost(host, PrinterTransportSettings::networkPort(), QIODevice::ReadWrite);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const qint64 size = static_cast<qint64>(data.size());
    if (socket.write(data.data(), size) != size)
        return false;
    // Every byte must leave: one written chunk is not the whole receipt. A printer that takes
    // nothing for a whole time-out, or drops the connection, fails the job.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    // Whatever the printer said is dropped before closing, so that the close does not reset the
    // connection while the last bytes are still on their way.
    socket.readAll();
    socket.disconnectFromHost();
    return true;
}

} // namespace

NetworkPrinter::NetworkPrinter(std::string address) : BasePrinter(std::move(address)) {}

bool NetworkPrinter::writeData(std::string data) {
    return sendAll(name(), data, writeTimeout());
}

PrinterDevice::PrinterStatus NetworkPrinter::getStatus() {
    return sendAll(name(), std::string("\x1B\x76", 2), writeTimeout()) ? PrinterDevice::StatusOk
                                                                       : PrinterDevice::StatusError;
}
