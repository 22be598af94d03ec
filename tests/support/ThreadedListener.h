#pragma once

// A loopback TCP server on a thread of its own, for clients whose calls block the test's thread:
// startListening() starts the thread and returns once the server listens (false when it cannot);
// serve() then runs on that thread with the listening server. A subclass's destructor waits for
// the thread before its own members go.

#include <QHostAddress>
#include <QSemaphore>
#include <QTcpServer>
#include <QThread>

#include <atomic>

class ThreadedListener : public QThread {
public:
    bool startListening() {
        start();
        m_listening.acquire();
        return m_port != 0;
    }
    quint16 port() const { return m_port; }

protected:
    virtual void serve(QTcpServer& server) = 0;

    void run() override {
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost, 0))
            m_port = server.serverPort();
        m_listening.release();
        if (m_port != 0)
            serve(server);
    }

private:
    QSemaphore m_listening;
    std::atomic<quint16> m_port{0};
};
