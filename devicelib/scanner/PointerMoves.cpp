#include "PointerMoves.h"

void PointerMoves::hold(const HookedEvent& move) {
    if (!m_moves.empty() && m_moves.back().seq > m_lastButton) {
        m_moves.back().seq = move.seq; // no button between: only where it went last counts
        m_moves.back().event = move.mouse;
    } else {
        m_moves.push_back(Move{move.seq, move.mouse, move.takenAt});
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
    *move = m_moves.back().event;
    m_moves.clear();
    return true;
}
