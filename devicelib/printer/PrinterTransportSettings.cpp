#include "PrinterTransportSettings.h"

#include <atomic>

namespace {
std::atomic<quint16> g_networkPort{0};
std::atomic<int> g_writeTimeoutMs{0};
} // namespace

quint16 PrinterTransportSettings::networkPort() {
    const quint16 port = g_networkPort.load();
    return port ? port : DefaultNetworkPort;
}

int PrinterTransportSettings::writeTimeoutMs() {
    const int ms = g_writeTimeoutMs.load();
    return ms > 0 ? ms : DefaultWriteTimeoutMs;
}

void PrinterTransportSettings::setNetworkPortForTesting(quint16 port) {
    g_networkPort.store(port);
}

void PrinterTransportSettings::setWriteTimeoutForTesting(int ms) {
    g_writeTimeoutMs.store(ms);
}
