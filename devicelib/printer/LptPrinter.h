#pragma once

#include "BasePrinter.h"

// A receipt printer on a parallel port ("LPT1"); any other name is refused.
class LptPrinter : public BasePrinter {
public:
    explicit LptPrinter(std::string portName);

    // Opens the port (not shared), writes and closes it; true only when the port took every byte.
    bool writeData(std::string data) override;
    PrinterDevice::PrinterStatus getStatus() override;
};
