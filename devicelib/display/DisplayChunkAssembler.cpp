#include "DisplayChunkAssembler.h"

#include <QList>

#include <atomic>

namespace {
std::atomic<int> g_defaultQuietMs{DisplayChunkAssembler::kDefaultQuietMs};
} // namespace

void DisplayChunkAssembler::setDefaultQuietIntervalForTesting(int ms) {
    g_defaultQuietMs = ms;
}

DisplayChunkAssembler::DisplayChunkAssembler(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(g_defaultQuietMs);
    connect(&m_timer, &QTimer::timeout, this, &DisplayChunkAssembler::flush);
}

void DisplayChunkAssembler::append(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return;
    m_held.append(bytes);
    // Every line end or clear closes a chunk; what follows waits for more or for the quiet time.
    QList<QByteArray> complete;
    int start = 0;
    for (int i = 0; i < m_held.size(); ++i) {
        const char c = m_held.at(i);
        if (c == '\r' || c == '\x0c') {
            complete.append(m_held.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    m_held.remove(0, start);
    if (m_held.isEmpty())
        m_timer.stop();
    else
        m_timer.start();
    const quint64 clears = m_clears;
    for (const QByteArray& chunk : complete) {
        if (m_chunk)
            m_chunk(chunk);
        if (m_clears != clears)
            break; // the receiver stopped listening
    }
}

void DisplayChunkAssembler::flush() {
    m_timer.stop();
    if (m_held.isEmpty())
        return;
    const QByteArray chunk = m_held;
    m_held.clear();
    if (m_chunk)
        m_chunk(chunk);
}

void DisplayChunkAssembler::clear() {
    ++m_clears;
    m_timer.stop();
    m_held.clear();
}
