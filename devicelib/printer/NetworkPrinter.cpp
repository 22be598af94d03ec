#include "NetworkPrinter.h"

#include "PrinterTransportSettings.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

namespace {

// What is left of the deadline for one wait; 0 when it has passed.
int left(const QDeadlineTimer& deadline) {
    return static_cast<int>(qMax<qint64>(0, deadline.remainingTime()));
}

// Writes data over a new connection to address; true when every byte was handed to the network
// within timeoutMs, connecting included. The caller (the GUI thread) waits no longer than that,
// however slowly the printer takes the data.
bool sendAll(const std::string& address, const std::string& data, int timeoutMs) {
    QHostAddress host;
    if (!host.setAddress(QString::fromLatin1(address.c_str())))
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(host, PrinterTransportSettings::networkPort(), QIODevice::ReadWrite);
    if (!socket.waitForConnected(left(deadline)))
        return false;
    const qint64 size = static_cast<qint64>(data.size());
    if (socket.write(data.data(), size) != size)
        return false;
    // Every byte must leave: one written chunk is not the whole receipt. A printer that has not
    // taken it all by the deadline, or drops the connection, fails the job.
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(left(deadline)))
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
