#pragma once

#include "kvdevicelib_global.h"

#include <QtGlobal>

// The fixed numbers of the printer transports, with the one seam through which tests point the
// network transport at a local listener and shorten the write time-out.
class KVDEVICELIB_EXPORT PrinterTransportSettings {
public:
    // The raw printing port of network receipt printers.
    static constexpr quint16 DefaultNetworkPort = 9100;
    // How long the network and serial transports wait for the connection or for progress.
    static constexpr int DefaultWriteTimeoutMs = 3000;

    static quint16 networkPort();
    static int writeTimeoutMs();

    // Tests only; 0 goes back to the default.
    static void setNetworkPortForTesting(quint16 port);
    static void setWriteTimeoutForTesting(int ms);
};
