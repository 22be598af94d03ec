#pragma once

#include "BasePrinter.h"
#include "PrinterDevice.h"

// A receipt printer on a serial port: the given baud rate, 8 data bits, no parity, 1 stop bit,
// no flow control.
class ComPrinter : public BasePrinter {
public:
    ComPrinter(std::string portName, int baudRate = PrinterDevice::DefaultComRate);

    // Opens the port, writes every byte and closes it. The time allowed grows with the size of
    // the job: the write time-out plus the time the bytes take on the line at the baud rate.
    bool writeData(std::string data) override;
    // StatusBusy when another program holds the port.
    PrinterDevice::PrinterStatus getStatus() override;

    // Milliseconds allowed for writing size bytes at baudRate (10 bits a byte on the line).
    static int writeTimeFor(std::size_t size, int baudRate, int writeTimeoutMs);

private:
    int m_baudRate;
};
