#pragma once

#include "HookedEvent.h"

#include <chrono>
#include <cstdint>
#include <deque>

// Pointer moves held back behind a mouse button or wheel turn that waits or is on its way, so
// that a drag begun at once moves from its press. Only where the pointer went matters: the moves
// between two buttons are kept as the latest of them. Hook thread only.
class PointerMoves {
public:
    using Clock = std::chrono::steady_clock;

    bool empty() const { return m_moves.empty(); }
    // A button or wheel turn the hook took (held, sent or passed): later moves follow it.
    void buttonTaken(std::uint64_t seq) { m_lastButton = seq; }
    void hold(const HookedEvent& move);
    // When the oldest move held was taken (only while one is held).
    Clock::time_point oldest() const { return m_moves.front().since; }
    // The latest held move that came before the event with this order number, when there is one;
    // the moves before it are forgotten (the pointer is where the latest took it).
    bool takeBefore(std::uint64_t seq, MouseEvent* move);
    // The latest held move, when there is one; none is held afterwards.
    bool takeAll(MouseEvent* move);

private:
    struct Move {
        std::uint64_t seq = 0;
        MouseEvent event;
        Clock::time_point since; // when the first of the moves it stands for was taken
    };
    std::deque<Move> m_moves;
    std::uint64_t m_lastButton = 0;
};
