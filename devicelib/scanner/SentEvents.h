#pragma once

#include "platform/KeyboardHookSource.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

// The events the scanner hook sent into the system's input stream (keys given back, mouse events
// sent again) that have not come back through the hook yet. A physical event that the hook takes
// while some are on their way may have entered the stream before them; it is sent again behind
// them, so that it does not overtake them.
//
// Events come back in the order they were sent. One that comes back settles itself and every older
// key or button still waiting: those were taken on their way (another program's hook). One that
// has not come back within kExpiryMs of its own sending is forgotten by itself, and is not counted
// as taken: nobody knows where it went. Since nothing sent after it came back either, the stream
// may be taking ours: the ones still waiting then become unsure. An unsure event no longer holds
// other events back (sending a click again into a stream that takes ours would lose it, click after
// click); only the release of a press still waiting goes behind its press, so that a window never
// gets the release first. Each is forgotten at its own expiry, or when it comes back. The ones
// still waiting when the hook is installed anew become unsure the same way; they may have passed
// while no hook was there, and are never counted as taken.
//
// Hook thread only (or a thread that plays its part while no hook is installed).
class SentEvents {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr long kExpiryMs = 1000;

    // One event: a key (its virtual-key code, down or up) or a mouse event (its hook message).
    struct Event {
        bool isMouse = false;
        bool down = false;      // keys: a key-down
        std::uint32_t code = 0; // keys: the virtual-key code; mouse: the hook message
        Clock::time_point sentAt;
        bool unsure = false;        // one sent before it expired unanswered, or before a new hook
        bool beforeNewHook = false; // sent before the hook was installed anew

        static Event of(const platform::KeyboardHookEvent& key);
        static Event of(const platform::MouseHookEvent& mouse);
        bool sameAs(const Event& other) const;
        bool isMove() const;
    };

    // Counted before it is sent: it may come back before the send returns.
    void sent(const Event& event);
    // The one counted last was not sent after all.
    void notSent();
    // An event with the program's marker came through the hook. True when it is one of ours; the
    // older ones it settles that were taken on their way are added to lost. A pointer move
    // settles only a move that is the oldest waiting: the system may report a button sent with
    // its point as a move and the button.
    bool cameBack(const Event& event, std::vector<Event>* lost);
    // Whether any that is not unsure is still on its way at now; the ones forgotten at their
    // expiry are added to expired.
    bool waiting(Clock::time_point now, std::vector<Event>* expired);
    // Whether a mouse event that is not unsure is among them (after waiting() forgot what it forgets).
    bool mouseWaiting() const { return m_sureMouse > 0; }
    // Whether this event (unsure ones too) is among them.
    bool holds(const Event& event) const;
    // The hook was installed anew: the ones still on their way may have passed while no hook was
    // there, and never come back. They become unsure, and one that does not come back is never
    // counted as taken on its way; a release still goes behind its press among them.
    void hookReplaced();

private:
    void popFront();
    void count(const Event& event, int step);

    std::deque<Event> m_events;
    int m_sure = 0;
    int m_sureMouse = 0;
};
