#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QWaitCondition>
#include <QtGlobal>

#include <atomic>
#include <memory>

class QThread;

// A network receipt printer for tests: a TCP listener on a free loopback port, served by a thread
// of its own so that the program may print synchronously on the GUI thread. Every connection is
// one print job, recorded with the bytes received until the peer closed it. Point the printer
// transport at it with PrinterTransportSettings::setNetworkPortForTesting(port()) and a network
// printer (type 1) named "127.0.0.1".
class ReceiptPrinterListener {
public:
    // closeAfter >= 0: every connection is dropped, unread beyond that, after so many bytes.
    explicit ReceiptPrinterListener(qint64 closeAfter = -1);
    ~ReceiptPrinterListener();
    ReceiptPrinterListener(const ReceiptPrinterListener&) = delete;
    ReceiptPrinterListener& operator=(const ReceiptPrinterListener&) = delete;

    // 0 when the listener could not be opened.
    quint16 port() const { return m_port; }

    // Waits, processing events, until at least count jobs are complete; false after timeoutMs.
    bool waitForJobs(int count, int timeoutMs = 10000);
    // The complete jobs so far, oldest first.
    QList<QByteArray> jobs();
    // Waits until every connection made before the call has been read, then gives the complete jobs.
    QList<QByteArray> settledJobs();
    // Forgets the jobs received so far.
    void clear();

private:
    void serve(qint64 closeAfter);

    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_reading{0};
    quint16 m_port = 0;
    QMutex m_mutex;
    QWaitCondition m_changed;
    QList<QByteArray> m_jobs;
    // Rounds of the serving thread (each looks for new connections once), under m_mutex.
    quint64 m_rounds = 0;
};
