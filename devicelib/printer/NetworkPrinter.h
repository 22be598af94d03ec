#pragma once

#include "BasePrinter.h"

// A receipt printer on the shop's network, reached over TCP at its IP address (no host-name lookup).
class NetworkPrinter : public BasePrinter {
public:
    explicit NetworkPrinter(std::string address);

    // Connects, writes every byte and closes; false when the printer is not reached and has not
    // taken every byte within the write time-out (one deadline for the whole job), or drops the
    // connection.
    bool writeData(std::string data) override;
    // Connects and sends ESC v; the printer's answer is not read.
    PrinterDevice::PrinterStatus getStatus() override;
};
