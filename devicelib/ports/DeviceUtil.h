#pragma once

#include "kvdevicelib_global.h"

#include <QStringList>

// The ports and printers the settings pages offer.
class KVDEVICELIB_EXPORT DeviceUtil {
public:
    // "LPT1" to "LPT6".
    static QStringList getLptList();
    // The names of the serial ports present now (sorted, numbers by value), then the extra ports.
    static QStringList getSerialList();
    // Tests: ports the system does not list (a pseudo-terminal's path) that getSerialList adds
    // after its own; an empty list removes them.
    static void setExtraSerialPorts(const QStringList& ports);
    // The baud rates offered for serial printers and ports, "2400" to "115200".
    static QStringList getSerialRateList();
    // The names of the installed local and connected printer queues; empty when there are none.
    static QStringList getUsbList();
};
