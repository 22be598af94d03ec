#include "DisplaySerialPort.h"

DisplaySerialPort::DisplaySerialPort(QString inPort, QString outPort, QObject* parent)
    : QObject(parent), m_inName(std::move(inPort)), m_outName(std::move(outPort)) {
    connect(&m_in, &SerialLink::dataReceived, this, &DisplaySerialPort::relay);
    m_assembler.setChunkFunction([this](const QByteArray& chunk) {
        if (m_data)
            m_data(toHexText(chunk), m_inName);
    });
    // A display that went away (or takes nothing) is opened again with the next chunk.
    connect(&m_out, &SerialLink::errorOccurred, this,
            [this](platform::SerialErrorKind, const QString& message) {
                qWarning("display port: %s", qUtf8Printable(message));
                m_out.close();
            });
    connect(&m_in, &SerialLink::errorOccurred, this, [](platform::SerialErrorKind, const QString& message) {
        qWarning("display in port: %s", qUtf8Printable(message));
    });
}

DisplaySerialPort::~DisplaySerialPort() {
    close();
}

void DisplaySerialPort::close() {
    m_assembler.clear();
    m_out.close();
    m_in.close();
}

bool DisplaySerialPort::open() {
    // 9600 8N1, no flow control: the platform layer's defaults.
    if (!m_in.open(m_inName)) {
        qWarning("display in port: %s", qUtf8Printable(m_in.errorString()));
        return false;
    }
    m_in.startReading();
    ensureOutPortOpen();
    return true;
}

bool DisplaySerialPort::ensureOutPortOpen() {
    if (m_out.isOpen())
        return true;
    if (m_outName.isEmpty())
        return false;
    return m_out.open(m_outName);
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

void DisplaySerialPort::relay(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return;
    // The out port's writer thread keeps the bytes in order and sends them as the display takes
    // them, without blocking the GUI thread.
    if (ensureOutPortOpen())
        m_out.send(bytes);
    m_assembler.append(bytes);
}
