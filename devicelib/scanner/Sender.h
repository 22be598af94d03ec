#pragma once

#include "ClickPairs.h"
#include "ClickSpacing.h"
#include "HookedEvent.h"
#include "PointerMoves.h"
#include "SentEvents.h"

#include <atomic>
#include <chrono>
#include <vector>

// Sends what the scanner hook took back into the system's input stream (keys with KeyboardUtil,
// mouse events at their own point with platform::Input, all marked as the program's own), and
// keeps the books on it: the events still on their way (SentEvents), what became of each
// button's press (ClickPairs), the pointer moves held behind a button (PointerMoves), when keys
// were last sent, so that a button that follows them reaches its window once it drew them, and
// when each button's press went, so that the window sees the hand's gap to the next (ClickSpacing).
//
// A mouse event is sent however long it waited, but at a stop (what the hook held goes then) a press
// held longer than kMouseFreshMs when the hook stopped is dropped with its release. A press the
// system refuses is dropped with its release; a release it refuses is owed, and sent again at the
// next event and every kRetryMs until it goes, unless the system has the button up by then: the
// hand released it, unseen (a hook the system dropped without a word), and the windows have its
// release. Hook thread only (or a thread that plays its part while no hook is installed), but for
// setStopping(Stopping::Running) at a Start.
class Sender {
public:
    using Clock = std::chrono::steady_clock;

    // A mouse button or wheel turn that follows keys sent reaches its window this long after
    // them, when the window has drawn them: a window lays text out as it draws it, and a press
    // handled before that lands in the old layout (a click or a drag in a right-aligned field
    // took the place of a character two to the left).
    static constexpr long kSettleMs = 40;
    // At a stop, a mouse press that had waited longer than this is dropped instead of sent.
    static constexpr long kMouseFreshMs = 1000;
    // How often a release the system refused is tried again.
    static constexpr long kRetryMs = 50;

    // Sends one event; a button or wheel turn takes the pointer moves held before it first, and
    // when the pointer went ahead of it meanwhile, takes the pointer back where the hand took it
    // after it (a drag's press is followed by a move of its own before its release).
    void send(const HookedEvent& event);

    // The books on a physical button event the hook decided on: its press or release passed
    // unchanged, or its press waits to be sent again.
    void passed(const MouseEvent& mouse);
    void taken(const ClickPairs::Button& button);
    // Whether this physical release goes the way of its press that was dropped: then it is
    // dropped too, and the pair is settled.
    bool dropsRelease(const ClickPairs::Button& button);

    // Whether events sent are still on their way at now (those that no longer can be are given
    // up first); whether a mouse event is among them.
    bool inFlight(Clock::time_point now);
    bool mouseInFlight(Clock::time_point now);
    // Whether this physical event must go behind events sent and still on their way (a release
    // behind its press sent again also while the press is unsure).
    bool mustFollowSent(const HookedEvent& event, Clock::time_point now);
    // An event with the program's marker came through the hook.
    void cameBack(const SentEvents::Event& event);
    // The hook was installed anew: nothing sent before holds later events back, but a release
    // still goes behind its press sent before.
    void hookReplaced() { m_sent.hookReplaced(); }

    // Whether this button or wheel turn must wait before it goes (for the window to draw the keys
    // sent just before it, or to keep the hand's gap to the button's last press), and until when.
    bool mustWait(const HookedEvent& event, Clock::time_point now) const;
    Clock::time_point goesAt(const HookedEvent& event) const;
    // How a stop changes what waits. Stopped: nothing waits for a window to draw any more, but a
    // press still keeps the hand's gap (a hook is left to send it); Gone: no hook is left, and
    // nothing waits at all. Either way a press that had waited longer than kMouseFreshMs when the
    // stop came is dropped with its release, at once. The stop counts from the call that leaves
    // Running. The hook's thread stops so on its own too, for a moment, when a mouse event waited
    // too long (ScannerCodes).
    enum class Stopping { Running, Stopped, Gone };
    void setStopping(Stopping stopping);
    bool stopping() const { return m_stopping.load() != Stopping::Running; }
    Stopping stoppingMode() const { return m_stopping.load(); }
    // Back to was, after set, unless another thread changed it meanwhile (a Start).
    void restoreStopping(Stopping set, Stopping was);

    // Releases the system refused, sent again, or given up where the system has their button up
    // (asked only once the press sent before is no longer on its way); whether any is still owed.
    void payOwed();
    bool owesReleases() const { return m_clicks.anyOwed(); }
    // The owed releases are given up (nothing can tell any more whether a window needs them).
    void forgetOwed() { m_clicks.forgetOwed(); }

    PointerMoves& moves() { return m_moves; }
    const PointerMoves& moves() const { return m_moves; }
    // Where the held moves took the pointer (their latest), now; none is held afterwards.
    void sendMoves();

private:
    void sendKey(const KeyEvent& key);
    void sendMouse(const HookedEvent& event);
    // What became of a button's press or release sent again (went: the system took it).
    void keepBooks(const ClickPairs::Button& button, const MouseEvent& mouse, bool went);
    // After a button or wheel turn sent: the latest move that went ahead of it, made after it.
    void followHand(const HookedEvent& event);
    // One mouse event into the stream, counted as on its way; false when the system refused it.
    bool sendNow(const MouseEvent& event);
    // How long the event had waited when the stop came (none when taken after it).
    long long waitedAtStop(const HookedEvent& event) const;
    // At a stop: a press or wheel turn that had waited longer than kMouseFreshMs, dropped when sent.
    bool staleAtStop(const HookedEvent& event) const;

    SentEvents m_sent;
    ClickPairs m_clicks;
    ClickSpacing m_spacing;
    PointerMoves m_moves;
    bool m_keySent = false;
    Clock::time_point m_lastKeySentAt;
    std::atomic<Stopping> m_stopping{Stopping::Running};
    Clock::time_point m_stoppedAt;
    std::vector<SentEvents::Event> m_scratch; // kept for its room
};
