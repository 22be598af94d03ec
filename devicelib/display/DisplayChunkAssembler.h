#pragma once

#include "kvdevicelib_global.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>

// Joins the pieces in which a serial driver delivers one write of the POS. A display command
// read in two pieces ("1B 51 41 31 32" and "2E 35 30 0D") would otherwise be parsed as two
// amounts (12.00, then 0.50). Pieces that follow each other within the quiet interval form one
// chunk; a line end (0D) or a clear (0C) closes the chunk at once, so each display line is
// parsed on its own.
class KVDEVICELIB_EXPORT DisplayChunkAssembler : public QObject {
    Q_OBJECT
public:
    // Quiet time after which the bytes read so far are one chunk. At 9600 baud a byte takes about
    // a millisecond, so the pieces of one write are far closer together than this.
    static constexpr int kDefaultQuietMs = 40;

    explicit DisplayChunkAssembler(QObject* parent = nullptr);

    void setChunkFunction(std::function<void(const QByteArray&)> function) { m_chunk = std::move(function); }
    void setQuietInterval(int ms) { m_timer.setInterval(ms); }
    // The quiet interval assemblers made from now on start with (kDefaultQuietMs unless set).
    static void setDefaultQuietIntervalForTesting(int ms);

    // Adds bytes as read from the port.
    void append(const QByteArray& bytes);
    // Hands on what is held now.
    void flush();
    // Drops what is held.
    void clear();

private:
    QByteArray m_held;
    quint64 m_clears = 0;
    QTimer m_timer;
    std::function<void(const QByteArray&)> m_chunk;
};
