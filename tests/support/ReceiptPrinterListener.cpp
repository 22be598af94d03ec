#include "ReceiptPrinterListener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {
// How long the serving thread waits for something before it looks at the stop flag again.
constexpr int kPollMs = 20;
// How long a connection may stay silent before it counts as finished.
constexpr int kSilentMs = 10000;
} // namespace

ReceiptPrinterListener::ReceiptPrinterListener(qint64 closeAfter) {
    // The constructor waits for this and returns: the thread writes it once and never reads it.
    std::atomic<int> port{-1};
    m_thread.reset(QThread::create([this, closeAfter, &port] {
        QTcpServer server;
        const int listening = server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
        port = listening;
        if (listening == 0)
            return;
        while (!m_stop) {
            server.waitForNewConnection(kPollMs);
            while (QTcpSocket* raw = server.nextPendingConnection()) {
                std::unique_ptr<QTcpSocket> socket(raw);
                ++m_reading;
                QByteArray received;
                for (;;) {
                    const qint64 want =
                        closeAfter >= 0 ? closeAfter - received.size() : socket->bytesAvailable();
                    received += socket->read(want);
                    if (closeAfter >= 0 && received.size() >= closeAfter) {
                        socket->abort();
                        break;
                    }
                    if (socket->state() != QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0)
                        break;
                    if (!socket->waitForReadyRead(kSilentMs)) {
                        received += socket->readAll();
                        break;
                    }
                }
                QMutexLocker lock(&m_mutex);
                m_jobs.append(received);
                --m_reading;
                m_changed.wakeAll();
            }
            QMutexLocker lock(&m_mutex);
            ++m_rounds;
            m_changed.wakeAll();
        }
    }));
    m_thread->start();
    while (port < 0)
        QThread::msleep(1);
    m_port = static_cast<quint16>(port);
}

ReceiptPrinterListener::~ReceiptPrinterListener() {
    m_stop = true;
    m_thread->wait();
}

bool ReceiptPrinterListener::waitForJobs(int count, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        {
            QMutexLocker lock(&m_mutex);
            if (m_jobs.size() < count)
                m_changed.wait(&m_mutex, 1); // woken at once when a job is complete
            if (m_jobs.size() >= count)
                return true;
        }
        if (timer.elapsed() >= timeoutMs)
            return false;
        // The GUI thread keeps running meanwhile: a reply that prints may still be on its way.
        QCoreApplication::processEvents();
    }
}

QList<QByteArray> ReceiptPrinterListener::jobs() {
    QMutexLocker lock(&m_mutex);
    return m_jobs;
}

QList<QByteArray> ReceiptPrinterListener::settledJobs() {
    // A connection the printer opened (and perhaps closed) before this call may still wait in the
    // listener's queue: the serving thread has taken and read it once a round that began after
    // this call has ended, however slowly the machine runs.
    QMutexLocker lock(&m_mutex);
    const quint64 until = m_rounds + 2;
    QElapsedTimer waited;
    waited.start();
    while ((m_rounds < until || m_reading > 0) && waited.elapsed() < kSilentMs)
        m_changed.wait(&m_mutex, kPollMs);
    return m_jobs;
}

void ReceiptPrinterListener::clear() {
    QMutexLocker lock(&m_mutex);
    m_jobs.clear();
}
