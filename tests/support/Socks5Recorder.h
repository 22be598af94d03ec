#pragma once

#include <QByteArray>
#include <QSemaphore>
#include <QThread>

#include <atomic>

// A SOCKS5 proxy on a free loopback port that serves one connection on its own thread: it
// records what the client asks of it (the offered methods, the user name and password, the
// address to connect to) and relays the connection to a fixed port on 127.0.0.1, whatever
// address was asked for. Lets a test see how a transfer uses its proxy while the transfer itself
// blocks the test's thread.
class Socks5Recorder : public QThread {
public:
    struct Record {
        QByteArray methods; // authentication methods the client offered
        QByteArray user;    // empty when no credentials were sent
        QByteArray password;
        int addressType = 0; // 1 IPv4, 3 host name, 4 IPv6
        QByteArray address;  // raw bytes of the address asked for
        quint16 port = 0;
        bool relayed = false;
    };

    explicit Socks5Recorder(quint16 upstreamPort);
    ~Socks5Recorder() override;

    // Starts the thread and waits until it listens. False when no port could be had.
    bool startListening();
    quint16 port() const { return m_port; }
    // What the client asked; read it after wait() or waitRelayed() has returned.
    Record record() const { return m_record; }
    // Waits until the client's requests are recorded and the relay has begun, without waiting
    // for the client to close the connection (a kept-alive connection may stay open). False when
    // nothing was relayed within timeoutMs. The destructor ends a relay still running.
    bool waitRelayed(int timeoutMs);

protected:
    void run() override;

private:
    void serve();

    quint16 m_upstreamPort;
    quint16 m_port = 0;
    QSemaphore m_listening;
    QSemaphore m_handshakeOver;
    std::atomic<bool> m_stop{false};
    Record m_record;
};
