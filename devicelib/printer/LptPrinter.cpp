#include "LptPrinter.h"

#include "platform/ParallelPort.h"

LptPrinter::LptPrinter(std::string portName) : BasePrinter(std::move(portName)) {}

bool LptPrinter::writeData(std::string data) {
    if (!platform::isParallelPortName(name()))
        return false;
    const platform::PortWriteResult result = platform::parallelPort().write(name(), data);
    return result.opened && result.bytesWritten == data.size();
}

PrinterDevice::PrinterStatus LptPrinter::getStatus() {
    if (platform::isParallelPortName(name()) && platform::parallelPort().canOpen(name()))
        return PrinterDevice::StatusOk;
    return PrinterDevice::StatusError;
}
