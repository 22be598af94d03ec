#pragma once

#include "printer/PrinterDevice.h"

#include <QObject>
#include <QString>

// The receipt printer as the settings keep it; toPrinterDevice() gives the device library's value.
class QPrinterDevice : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(int comRate READ comRate WRITE setComRate)

public:
    explicit QPrinterDevice(QObject* parent = nullptr);

    // An IP address, a printer queue, a serial port or a parallel port, as type says.
    QString name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    // 0 none chosen, 1 network, 2 printer queue, 3 serial, 4 parallel.
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    int comRate() const { return m_comRate; }
    void setComRate(int value) { m_comRate = value; }

    // name as GBK bytes, type and comRate.
    PrinterDevice toPrinterDevice() const;

private:
    QString m_name;
    int m_type = 0;
    int m_comRate = 9600;
};
