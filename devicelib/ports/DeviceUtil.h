#pragma once

#include "kvdevicelib_global.h"

#include <QStringList>

// The ports and printers the settings pages offer.
class KVDEVICELIB_EXPORT DeviceUtil {
public:
    // "LPT1" to "LPT6".
    static QStringList getLptList();
    // The names of the serial ports present now, in the system's order.
    static QStringList getSerialList();
    // The baud rates offered for serial printers and ports, "2400" to "115200".
    static QStringList getSerialRateList();
    // The names of the installed local and connected printer queues; empty when there are none.
    static QStringList getUsbList();
};
