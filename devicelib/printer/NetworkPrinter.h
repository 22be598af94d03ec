#pragma once

#include "BasePrinter.h"

// A receipt printer on the shop's network, reached over TCP at its IP address (no host-name lookup).
class NetworkPrinter : public BasePrinter {
public:
    explicit NetworkPrinter(std::string address);

    // Connects, writes every byte and closes; false when the printer is not reached within the
    // write time-out, stops taking data for longer than it, or drops the connection.
    bool writeData(std::string data) override;
    // Connects and sends ESC v; the printer's answer is not read.
    PrinterDevice::PrinterStatus getStatus() override;
};
