#include "PointerMoves.h"

void PointerMoves::hold(const HookedEvent& move) {
    if (!m_moves.empty() && m_moves.back().seq > m_lastButton) {
        m_moves.back().seq = move.seq; // no button between: only where it went last counts
        m_moves.back().event = move.mouse;
    } else {
        m_moves.push_back(Move{move.seq, m_lastButton, move.mouse, move.takenAt});
    }
}

bool PointerMoves::takeBefore(std::uint64_t seq, MouseEvent* move) {
    bool found = false;
    while (!m_moves.empty() && m_moves.front().seq < seq) {
        *move = m_moves.front().event;
        m_moves.pop_front();
        found = true;
    }
    return found;
}

bool PointerMoves::takeAll(MouseEvent* move) {
    if (m_moves.empty())
        return false;
    for (const Move& held : m_moves)
        keepAhead(held.after, held.event);
    *move = m_moves.back().event;
    m_moves.clear();
    return true;
}

void PointerMoves::wentAhead(const MouseEvent& move) {
    keepAhead(m_lastButton, move);
}

void PointerMoves::keepAhead(std::uint64_t after, const MouseEvent& move) {
    if (!m_ahead.empty() && m_ahead.back().after == after)
        m_ahead.back().event = move;
    else
        m_ahead.push_back(Ahead{after, move});
}

bool PointerMoves::takeAhead(std::uint64_t seq, MouseEvent* move) {
    while (!m_ahead.empty() && m_ahead.front().after < seq)
        m_ahead.pop_front();
    if (m_ahead.empty() || m_ahead.front().after != seq)
        return false;
    *move = m_ahead.front().event;
    m_ahead.pop_front();
    return true;
}
