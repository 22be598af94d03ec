#pragma once

#include "HookedEvent.h"

#include <QString>

#include <chrono>
#include <cstdint>

// The run of top-row digit keys held back while it may be a scanner's burst, with the Enter of a
// burst and the mouse buttons and wheel turns that came among them, each at its place. The keys
// alone decide when the run ends (ScannerCodes): a mouse event never ends or shortens it, it only
// waits in it. Hook thread only (or a thread that plays its part while no hook is installed).
class HeldRun {
public:
    using Clock = std::chrono::steady_clock;

    HeldRun();

    bool empty() const { return m_events.empty(); }
    // A key is held (heldAt: when it came) or a mouse event waits at its place.
    void append(const HookedEvent& event, Clock::time_point heldAt);
    // Whether a key at this event time is more than maxMs after the run's first key.
    bool outlasts(std::uint32_t time, long maxMs) const;
    // When the latest key of the run came (steady clock).
    Clock::time_point lastKeyAt() const { return m_lastKeyAt; }
    // A mouse button or wheel turn waits in the run.
    bool hasMouse() const { return m_mouse > 0; }
    // When the hook took the first mouse event that waits in the run (only while one does).
    Clock::time_point firstMouseAt() const { return m_firstMouseAt; }
    // Takes the whole run, leaving it empty (with room for the next: no list is made while keys
    // arrive).
    HookedList take();
    // A list taken before and done with: its room serves a later run.
    void recycle(HookedList& events);

    // The digits '0'..'9' of the key-down (WM_KEYDOWN only) events of top-row digit keys, in order.
    static QString digitsOf(const HookedList& events);
    static QString digitsOf(const KeyEventList& keys);
    static bool isDigit(std::uint32_t vkCode) { return vkCode >= '0' && vkCode <= '9'; }

private:
    HookedList m_events;
    HookedList m_spare;
    std::uint32_t m_startTime = 0;
    Clock::time_point m_lastKeyAt;
    int m_mouse = 0;
    Clock::time_point m_firstMouseAt;
};
