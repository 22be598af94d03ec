#pragma once

#include "HookedEvent.h"

#include <chrono>
#include <cstdint>
#include <deque>

class Sender;

// What the scanner hook sends on, in the order it took it. An event goes to the sender at once,
// unless something before it still waits: a finished burst waiting for its verdict, or a gate (a
// mouse button or wheel turn waiting for the window to draw keys sent just before it, or a press
// keeping the hand's gap to the one before).
// Then it waits behind that, and goes when everything before it went. Hook thread only (or a
// thread that plays its part while no hook is installed).
class Outbox {
public:
    using Clock = std::chrono::steady_clock;

    explicit Outbox(Sender& sender) : m_sender(sender) {}

    // Whether nothing waits.
    bool empty() const { return m_stages.empty(); }
    // Whether a mouse button or wheel turn waits.
    bool hasMouse() const;
    // When the hook took the oldest mouse button or wheel turn that waits; the largest time point
    // when none does.
    Clock::time_point oldestMouseAt() const;
    // Whether a burst still waits for its verdict.
    bool waitsForVerdict() const;

    // Sends the event now, or queues it behind what waits.
    void put(const HookedEvent& event);
    // The same for each event in turn; the list is left empty.
    void put(HookedList& events);
    // A finished burst (its keys and the mouse events that waited in it) waits for its verdict;
    // returns its id.
    std::uint64_t addBurst(HookedList run);
    // The verdict on a burst: a code's keys are never sent (its mouse events are). A burst given
    // up meanwhile is not found, and nothing happens.
    void decide(std::uint64_t id, bool isCode);
    // Sends what may go at now: the bursts decided and the gates open at the head, and what came
    // behind them.
    void pump(Clock::time_point now);
    // When the gate at the head opens; the largest time point when none waits there.
    Clock::time_point nextOpening() const;
    // Everything goes now, in order (the hook stopped, or a mouse event waited too long), but for
    // what the sender still keeps waiting under its stop (a press keeping the hand's gap, while a
    // hook is left to send it later) and what came behind it. A burst still without a verdict loses
    // its keys (a code among them is still handed on when it is judged, and never typed); its mouse
    // events and what came behind it go on.
    void flushAll();

private:
    struct Stage {
        std::uint64_t id = 0;
        bool isGate = false;  // else a burst
        bool decided = false; // a burst's verdict came
        bool isCode = false;
        Clock::time_point opensAt; // a gate's
        HookedList run;            // a burst's keys and the mouse events among them
        HookedList behind;         // what came after it
    };
    // Sends the stage's events (a code's keys left out), and what came behind it.
    void finish(Stage& stage);
    // Sends the events in order; where one must wait for the window to draw keys just sent, it
    // and the rest wait behind a gate at the head.
    void flush(HookedList& events);
    // A gate that opens when its first event may go.
    Stage& openGate(const HookedEvent& first, bool atHead);

    Sender& m_sender;
    std::deque<Stage> m_stages;
    std::uint64_t m_nextId = 1;
};
