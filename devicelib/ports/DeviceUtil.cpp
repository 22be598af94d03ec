#include "DeviceUtil.h"

#include "platform/SerialPort.h"
#include "platform/Spooler.h"

#include <QMutex>
#include <QMutexLocker>

QStringList DeviceUtil::getLptList() {
    return {QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
            QStringLiteral("LPT4"), QStringLiteral("LPT5"), QStringLiteral("LPT6")};
}

namespace {

QMutex g_extraPortsMutex;
QStringList g_extraPorts;

} // namespace

QStringList DeviceUtil::getSerialList() {
    QStringList names;
    for (const std::string& name : platform::serialPorts().portNames())
        names.append(QString::fromStdString(name));
    QMutexLocker locker(&g_extraPortsMutex);
    names.append(g_extraPorts);
    return names;
}

void DeviceUtil::setExtraSerialPorts(const QStringList& ports) {
    QMutexLocker locker(&g_extraPortsMutex);
    g_extraPorts = ports;
}

QStringList DeviceUtil::getSerialRateList() {
    return {QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
            QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400"),
            QStringLiteral("57600"), QStringLiteral("115200")};
}

QStringList DeviceUtil::getUsbList() {
    QStringList names;
    for (const std::string& name : platform::spooler().printerNames())
        names.append(QString::fromStdString(name));
    return names;
}
