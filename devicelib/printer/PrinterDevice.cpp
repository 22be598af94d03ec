#include "PrinterDevice.h"

PrinterDevice::PrinterDevice() = default;
