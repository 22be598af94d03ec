#pragma once

#include "kvdevicelib_global.h"

#include <string>

// One receipt printer, copied by value.
class KVDEVICELIB_EXPORT PrinterDevice {
public:
    enum PrinterType {
        TypeNone = 0,
        TypeNetwork = 1,
        TypeWindowsQueue = 2,
        TypeSerial = 3,
        TypeParallel = 4
    };
    enum PrinterStatus { StatusOk = 0, StatusError = 1, StatusBusy = 2 };

    static constexpr int DefaultComRate = 9600;

    PrinterDevice();

    // GBK: the IP address (network), the printer queue's name, the serial port ("COM3") or the
    // parallel port ("LPT1").
    std::string name;
    // One of PrinterType; any other value selects no printer.
    int type = TypeNone;
    // Baud rate of a serial printer.
    int comRate = DefaultComRate;
};
