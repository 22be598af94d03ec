#include "QPrinterDevice.h"

#include "StringUtil.h"

QPrinterDevice::QPrinterDevice(QObject* parent) : QObject(parent) {}

PrinterDevice QPrinterDevice::toPrinterDevice() const {
    PrinterDevice device;
    device.name = StringUtil::toGBK(m_name);
    device.type = m_type;
    device.comRate = m_comRate;
    return device;
}
