#pragma once

#include "DisplayChunkAssembler.h"
#include "kvdevicelib_global.h"
#include "ports/SerialLink.h"

#include <QObject>
#include <QString>

#include <functional>

// Relays what the POS writes to a virtual serial port (the in port) to the real customer display
// (the out port), byte for byte and in order, and reports every write of the POS as hex text on
// the way (pieces of one write are joined first, see DisplayChunkAssembler).
class KVDEVICELIB_EXPORT DisplaySerialPort : public QObject {
    Q_OBJECT
public:
    DisplaySerialPort(QString inPort, QString outPort, QObject* parent = nullptr);
    ~DisplaySerialPort() override;

    // Called as (hex text, in port name) for every chunk read.
    void setDataFunction(std::function<void(QString, QString)> function) { m_data = std::move(function); }

    // Opens the in port (9600 8N1, no flow control); false when it cannot be opened. The out
    // port is opened too and kept open; if it is not there yet, each later chunk tries again.
    bool open();
    // Closes both ports and drops bytes not yet handed on; nothing is reported afterwards.
    void close();

    QString inPortName() const { return m_inName; }
    QString outPortName() const { return m_outName; }
    DisplayChunkAssembler& assembler() { return m_assembler; }

    // Upper-case hex, one space between bytes: "1B 51 41".
    static QString toHexText(const QByteArray& bytes);

private:
    void relay(const QByteArray& bytes);
    bool ensureOutPortOpen();

    QString m_inName;
    QString m_outName;
    SerialLink m_in;
    SerialLink m_out;
    DisplayChunkAssembler m_assembler;
    std::function<void(QString, QString)> m_data;
};
