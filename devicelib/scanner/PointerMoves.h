#pragma once

#include "HookedEvent.h"

#include <chrono>
#include <cstdint>
#include <deque>

// Pointer moves held back behind a mouse button or wheel turn that waits or is on its way, so
// that a drag begun at once moves from its press. Only where the pointer went matters: the moves
// between two buttons are kept as the latest of them.
//
// Moves that waited long enough go ahead of the button that still waits (the pointer follows the
// hand), and so do later ones. Sent later at its own point, that button takes the pointer back
// there: the latest move made after it that went ahead is kept for it, to go right behind it, so
// that the window still gets a move between a drag's press and its release. Hook thread only.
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
    // The latest held move, when there is one; none is held afterwards. All of them went ahead of
    // the buttons they followed.
    bool takeAll(MouseEvent* move);

    // A move that passed while a button or wheel turn waits: it went ahead of it.
    void wentAhead(const MouseEvent& move);
    // The latest move that went ahead after the button or wheel turn with this order number and
    // before the next one, when there is one; the ones kept for it and for earlier ones are
    // forgotten.
    bool takeAhead(std::uint64_t seq, MouseEvent* move);
    // Nothing waits any more: no move is kept for a button.
    void forgetAhead() { m_ahead.clear(); }

private:
    struct Move {
        std::uint64_t seq = 0;   // the latest move's order number
        std::uint64_t after = 0; // the button's it follows
        MouseEvent event;
        Clock::time_point since; // when the first of the moves it stands for was taken
    };
    struct Ahead {
        std::uint64_t after = 0; // the button's it follows
        MouseEvent event;
    };
    void keepAhead(std::uint64_t after, const MouseEvent& move);

    std::deque<Move> m_moves;
    std::deque<Ahead> m_ahead;
    std::uint64_t m_lastButton = 0;
};
