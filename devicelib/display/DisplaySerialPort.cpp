#include "DisplaySerialPort.h"

DisplaySerialPort::DisplaySerialPort(QString inPort, QString outPort, QObject* parent)
    : QObject(parent), m_inName(std::move(inPort)), m_outName(std::move(outPort)) {
    m_in.setPortName(m_inName);
    m_out.setPortName(m_outName);
    connect(&m_in, &QSerialPort::readyRead, this, &DisplaySerialPort::readData);
    m_assembler.setChunkFunction([this](const QByteArray& chunk) {
        if (m_data)
            m_data(toHexText(chunk), m_inName);
    });
    // A display that went away is opened again with the next chunk.
    connect(&m_out, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError && m_out.isOpen())
            m_out.close();
    });
}

DisplaySerialPort::~DisplaySerialPort() {
    close();
}

void DisplaySerialPort::close() {
    m_assembler.clear();
    if (m_out.isOpen()) {
        m_out.flush();
        m_out.close();
    }
    m_in.close();
}

bool DisplaySerialPort::openPort(QSerialPort& port) {
    if (!port.open(QIODevice::ReadWrite))
        return false;
    port.setBaudRate(QSerialPort::Baud9600, QSerialPort::AllDirections);
    port.setDataBits(QSerialPort::Data8);
    port.setFlowControl(QSerialPort::NoFlowControl);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    return true;
}

bool DisplaySerialPort::open() {
    if (m_in.isOpen())
        m_in.close();
    if (!openPort(m_in))
        return false;
    ensureOutPortOpen();
    return true;
}

bool DisplaySerialPort::ensureOutPortOpen() {
    if (m_out.isOpen())
        return true;
    if (m_outName.isEmpty())
        return false;
    return openPort(m_out);
}

QString DisplaySerialPort::toHexText(const QByteArray& bytes) {
    const QByteArray hex = bytes.toHex().toUpper();
    QString text;
    text.reserve(hex.size() * 3 / 2);
    for (int i = 0; i < hex.size(); i += 2) {
        if (i > 0)
            text.append(QLatin1Char(' '));
        text.append(QLatin1Char(hex.at(i)));
        text.append(QLatin1Char(hex.at(i + 1)));
    }
    return text;
}

void DisplaySerialPort::readData() {
    const QByteArray bytes = m_in.readAll();
    if (bytes.isEmpty())
        return;
    // The out port stays open: the serial port's write buffer keeps the bytes in order and
    // sends them as the display takes them, without blocking the GUI thread.
    if (ensureOutPortOpen())
        m_out.write(bytes);
    m_assembler.append(bytes);
}
