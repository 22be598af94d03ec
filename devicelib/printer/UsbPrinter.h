#pragma once

#include "BasePrinter.h"

// A printer installed in the system's print spooler (on Windows typically a USB printer),
// printed to with one raw job per receipt.
class UsbPrinter : public BasePrinter {
public:
    explicit UsbPrinter(std::string queueName);

    bool writeData(std::string data) override;
    // Whether the queue can be opened.
    PrinterDevice::PrinterStatus getStatus() override;

    // One raw job "My Document" on the queue printerName (GBK); true only when every step
    // succeeded and the spooler took every byte.
    static bool rawPrint(const std::string& printerName, const std::string& data);
};
