#pragma once

#include "kvdevicelib_global.h"

#include "platform/SerialPort.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// One serial port for the Qt side, through the platform layer's serial ports: a blocking write
// with a time-out (printers), writes queued and sent by a thread of the link's own (the GUI thread
// never waits on a slow port), and arriving bytes read by another thread and reported on the
// thread that opened the link. Works the same on every platform the layer has a backend for.
class KVDEVICELIB_EXPORT SerialLink : public QObject {
    Q_OBJECT
public:
    // Milliseconds one queued write may wait for the port before the link reports an error.
    static constexpr int QueuedWriteTimeoutMs = 5000;

    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;

    // Opens the port (closing one open before); false with errorKind()/errorString() set when it
    // cannot be opened.
    bool open(const QString& portName, const platform::SerialSettings& settings = platform::SerialSettings());
    bool isOpen() const { return m_connection != nullptr; }
    // Stops reading and queued writing (queued bytes not yet sent are dropped) and closes the
    // port; nothing is reported afterwards.
    void close();

    QString portName() const { return m_portName; }
    // The last failure of open(), writeAll() or the link's threads.
    platform::SerialErrorKind errorKind() const { return m_errorKind; }
    QString errorString() const { return m_errorString; }

    // Writes every byte within timeoutMs, waiting on this thread; false (and the error set) when
    // the port is not open or did not take every byte in time. Not mixed with send().
    bool writeAll(const QByteArray& data, int timeoutMs);
    // Queues bytes to be written in order by the link's writer thread.
    void send(const QByteArray& data);
    // Starts the reader thread: arriving bytes come as dataReceived.
    void startReading();

signals:
    void dataReceived(const QByteArray& bytes);
    // Reading or a queued write failed (a port that went away, a port that takes nothing); the
    // link stays open until close().
    void errorOccurred(platform::SerialErrorKind kind, const QString& message);

private:
    void setError(const platform::SerialError& error);
    // Runs on the reader and writer threads: hands a result to the link's thread, unless the link
    // was closed or reopened in between.
    void postData(unsigned generation, QByteArray bytes);
    void postError(unsigned generation, platform::SerialError error);
    void writerLoop(unsigned generation);

    QString m_portName;
    std::unique_ptr<platform::SerialConnection> m_connection;
    unsigned m_generation = 0; // counts opens; results of an earlier one are dropped
    platform::SerialErrorKind m_errorKind = platform::SerialErrorKind::None;
    QString m_errorString;

    std::thread m_reader;
    std::thread m_writer;
    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::deque<QByteArray> m_queue; // guarded by m_queueMutex
    bool m_stopping = false;        // guarded by m_queueMutex
};
