#pragma once

// A pseudo-terminal pair standing in for a serial port: the test holds the master end, the code
// under test opens the slave end by its path as if it were a port.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

struct PtyPair {
    int master = -1;
    int slave = -1;
    QString slavePath;

    PtyPair() = default;
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
    ~PtyPair() {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }

    // Opens the pair, raw (no line editing, every byte as it is) and the master not blocking.
    bool open() {
        char name[128] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return false;
        termios raw{};
        tcgetattr(master, &raw);
        cfmakeraw(&raw);
        tcsetattr(master, TCSANOW, &raw);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        slavePath = QString::fromLocal8Bit(name);
        return true;
    }

    // Writes every byte to the master, letting the event loop run while the pair is full.
    bool writeAll(const QByteArray& bytes) {
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0) {
                if (errno == EAGAIN) {
                    QCoreApplication::processEvents();
                    continue;
                }
                return false;
            }
            done += n;
        }
        return true;
    }

    // What the slave's side has written so far.
    QByteArray readAvailable() {
        QByteArray out;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, static_cast<int>(n));
        }
        return out;
    }
};
