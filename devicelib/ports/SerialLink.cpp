#include "SerialLink.h"

#include <QMetaObject>

namespace {

constexpr std::size_t kReadChunk = 4096;

} // namespace

SerialLink::SerialLink(QObject* parent) : QObject(parent) {}

SerialLink::~SerialLink() {
    close();
}

bool SerialLink::open(const QString& portName, const platform::SerialSettings& settings) {
    close();
    m_portName = portName;
    platform::SerialOpenResult opened = platform::serialPorts().open(portName.toStdString(), settings);
    if (!opened.connection) {
        setError(opened.error);
        return false;
    }
    m_errorKind = platform::SerialErrorKind::None;
    m_errorString.clear();
    m_connection = std::move(opened.connection);
    ++m_generation;
    return true;
}

void SerialLink::close() {
    if (!m_connection)
        return;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_queueChanged.notify_all();
    m_connection->interrupt();
    if (m_reader.joinable())
        m_reader.join();
    if (m_writer.joinable())
        m_writer.join();
    m_connection.reset();
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_stopping = false;
    }
    // Results already posted by the threads carry the old generation and are dropped.
    ++m_generation;
}

bool SerialLink::writeAll(const QByteArray& data, int timeoutMs) {
    if (!m_connection) {
        platform::SerialError error;
        error.kind = platform::SerialErrorKind::Io;
        error.message = m_portName.toStdString() + ": the port is not open";
        setError(error);
        return false;
    }
    const platform::SerialTransfer written =
        m_connection->write(std::string(data.constData(), static_cast<std::size_t>(data.size())), timeoutMs);
    if (written.error.failed()) {
        setError(written.error);
        return false;
    }
    return true;
}

void SerialLink::send(const QByteArray& data) {
    if (!m_connection || data.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.push_back(data);
    }
    m_queueChanged.notify_all();
    if (!m_writer.joinable())
        m_writer = std::thread(&SerialLink::writerLoop, this, m_generation);
}

void SerialLink::startReading() {
    if (!m_connection || m_reader.joinable())
        return;
    platform::SerialConnection* connection = m_connection.get();
    const unsigned generation = m_generation;
    m_reader = std::thread([this, connection, generation] {
        for (;;) {
            std::string bytes;
            const platform::SerialTransfer got = connection->read(bytes, kReadChunk, -1);
            if (got.error.kind == platform::SerialErrorKind::Interrupted)
                return;
            if (!bytes.empty())
                postData(generation, QByteArray(bytes.data(), static_cast<int>(bytes.size())));
            if (got.error.failed()) {
                postError(generation, got.error);
                return;
            }
        }
    });
}

void SerialLink::writerLoop(unsigned generation) {
    platform::SerialConnection* connection = m_connection.get();
    for (;;) {
        QByteArray next;
        {
            std::unique_lock<std::mutex> lock(m_queueMutex);
            m_queueChanged.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            next = m_queue.front();
            m_queue.pop_front();
        }
        const platform::SerialTransfer written = connection->write(
            std::string(next.constData(), static_cast<std::size_t>(next.size())), QueuedWriteTimeoutMs);
        if (written.error.kind == platform::SerialErrorKind::Interrupted)
            return;
        if (written.error.failed())
            postError(generation, written.error);
    }
}

void SerialLink::postData(unsigned generation, QByteArray bytes) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, bytes] {
            if (generation == m_generation)
                emit dataReceived(bytes);
        },
        Qt::QueuedConnection);
}

void SerialLink::postError(unsigned generation, platform::SerialError error) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, error] {
            if (generation != m_generation)
                return;
            setError(error);
            emit errorOccurred(error.kind, m_errorString);
        },
        Qt::QueuedConnection);
}

void SerialLink::setError(const platform::SerialError& error) {
    m_errorKind = error.kind;
    m_errorString = QString::fromStdString(error.message);
}
