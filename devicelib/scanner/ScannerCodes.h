#pragma once

#include "kvdevicelib_global.h"

#include "BurstJudge.h"
#include "HeldRun.h"
#include "HookedEvent.h"
#include "Outbox.h"
#include "Sender.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// What ScannerCodes::input decides for one key.
struct ScanResult {
    QString text;           // the digits of a burst this key finished, else empty
    bool intercept = false; // the key is swallowed
    bool finished = false;  // the key finished a burst (meaningful when intercept is true)
};

// The buffer and timing behind the scanner hook: it decides every physical key and mouse event
// the hook takes, in the order the system's one input stream brings them.
//
// Keys. Top-row digit keys are held back while a run of them may still be a scanner burst
// (HeldRun); an Enter key-up finishes the burst, which the worker judges off the hook's thread
// (BurstJudge): a code goes to the code handler and its keys are dropped, any other burst is
// given back as typing. Held keys are given back as synthetic keys (marked, so the hook lets them
// pass) when the run turns out to be typing: after a silence of the delay input time since its
// latest key, when it lasts longer than the delay output time, or when any other key arrives
// (that key is then given back after them).
//
// Order. Everything the hook took goes out through one outbox (Outbox), in the order it came:
// behind a finished burst until its verdict, behind a gate while a mouse button must wait (below),
// and otherwise at once (Sender). Given-back keys enter the input
// stream behind events that may already be waiting for the hook, so while events we sent have not
// come back through the hook, an event that would pass unchanged is sent again behind them.
//
// The mouse keeps that order and never changes what a run is or how long it is held. A mouse
// button or wheel turn that comes while keys are held waits at its place in the run, however
// slow the keys (a scanner may type a key every few hundred milliseconds, and a person's click
// between its keys must not turn its code into typing); it reaches its window after the run's
// verdict: after the keys given back, or alone when the run was a code. A button or wheel turn
// that follows keys we sent by less than the settle time waits for the rest of it, and a press
// that would reach its window within the double-click time of the button's last press, though
// the hand made them further apart, waits until it no longer can (ClickSpacing). Pointer moves
// pass, unless a button or wheel turn waits or one we sent is on its way: they then follow it
// (PointerMoves), so that a drag begun at once moves from its press, but for at most kMoveLagMs:
// then the pointer goes where the hand took it, and moves pass until nothing waits any more (a
// press sent later still goes at its own point, and the latest place the hand took the pointer
// after it follows it, so a drag still runs from its press over its moves to its release).
//
// Whatever holds it, a mouse button or wheel turn never waits longer than mouseHoldLimitMs(): the
// longest run its keys may hold it in, and a second more. Past that, nothing the rules above know
// of holds it: everything held goes then, in order, as at a stop with a hook left (a burst without
// a verdict loses its keys, nothing waits for a window to draw, a press that waited over
// kMouseFreshMs is dropped with its release, a release goes). The log says so. Only a fresh press
// still keeps the hand's gap to its button's last press (ClickSpacing), no longer than the hand's
// own gap, and what came after it waits behind it: the limit never makes a double click of two
// clicks the hand made apart. Should the gap hold it past the limit too (time stamps that do not
// follow the clock), it goes as where no hook is left. On Windows a mouse hook that holds a button
// without end holds the whole desktop's mouse.
//
// Everything here runs on the hook's thread (or, while no hook is installed, on a thread that
// plays its part). At a Stop, StoppedHook has what is held given back (stop) and watches the mouse
// with the books kept here; a press that keeps the hand's gap still waits for it, and the stopped
// hook has what comes meanwhile decided here, in line behind it, until it went. Under Wine the system calls
// the hook again from inside SendInput, for the events sent and for any that came meanwhile (on Windows it
// does not): a physical event that comes so waits until the call it came in has sent all it sends, so that it
// cannot overtake them.
class KVDEVICELIB_EXPORT ScannerCodes {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr long kDefaultDelayInputMs = 150;
    static constexpr long kDefaultDelayOutputMs = 5000;
    // Events we sent that have not come back through the hook within this time never will
    // (another program's hook took them); they no longer hold later events back.
    static constexpr long kInFlightExpiryMs = SentEvents::kExpiryMs;
    static constexpr long kSettleMs = Sender::kSettleMs;
    static constexpr long kMouseFreshMs = Sender::kMouseFreshMs;
    // Pointer moves follow a mouse event that waits or is on its way at most this long.
    static constexpr long kMoveLagMs = 100;
    // How much longer than its longest run a mouse event may wait: a burst's verdict, the window
    // drawing keys sent, the hand's gap between two presses (ClickSpacing) all take less.
    static constexpr long kMouseHoldMarginMs = 1000;

    using HookPost = BurstJudge::Post;
    using CodeHandler = BurstJudge::CodeHandler;
    using Patterns = BurstJudge::Patterns;

    ScannerCodes(HookPost post, CodeHandler codeHandler);
    ~ScannerCodes();
    ScannerCodes(const ScannerCodes&) = delete;
    ScannerCodes& operator=(const ScannerCodes&) = delete;

    // The silence after which held digits are given back as typing.
    void setDelayInputTime(long ms);
    long delayInputTime() const;
    // The longest run, from its first held digit to its latest one (event times), still held.
    void setDelayOutputTime(long ms);
    long delayOutputTime() const;
    // The longest a mouse button or wheel turn waits: a run lasts at most the delay output time
    // and ends after the silence, and kMouseHoldMarginMs more.
    long mouseHoldLimitMs() const;
    // The patterns bursts finished from now on are judged by (none: no burst is a code).
    void setPatterns(std::shared_ptr<const Patterns> patterns);

    ScanResult input(const KeyEvent& event);
    // A mouse event, in line with the keys: true to swallow it (it is sent again in its turn, or
    // dropped with its pair).
    bool inputMouse(const MouseEvent& event);
    // Carries out what is due: the verdicts reached, in burst order; the held keys given back
    // after the silence; gates opened; held pointer moves sent after their wait; releases the
    // system refused tried again. The worker has the hook's thread run it.
    void tick();
    // Ends the worker (nothing more is judged, posted or handed on); the destructor does too.
    void stopWorker();
    // Tests: while held, finished bursts wait for their verdicts (BurstJudge::holdVerdicts).
    void holdVerdictsForTesting(bool hold) { m_judge.holdVerdicts(hold); }
    // The hook was installed anew: events still on their way no longer hold others back (they
    // may have passed while no hook was there), but a release still goes behind its press among
    // them.
    void hookReplaced();
    // A tick at due at the latest.
    void tickAt(Clock::time_point due);
    // Tells other threads whether a mouse event waits (holdsMouse), at the end of a call or task.
    void noteHeldMouse();

    // For a Stop (StoppedHook). Carries out the verdicts reached; whether a finished burst still
    // waits for one (the worker reaches it within about BurstJudge::kHandOffSliceMs).
    bool awaitsVerdicts();
    // Waits until a verdict is there, the worker ended, or the deadline; whether one is there.
    // Only while no hook runs: the hook's thread never waits.
    bool waitForVerdict(Clock::time_point deadline) { return m_judge.waitForVerdict(deadline); }
    // At a Stop, the hook still installed: everything held goes now, in order, and nothing stays
    // queued for a later hook: the verdicts reached are carried out; a burst still without one
    // loses its keys (a code among them is still handed on) and the log says so; the keys held are
    // given back as typing at once instead of at the silence; the mouse events waiting are sent (a
    // press held for longer than kMouseFreshMs is dropped with its release), and nothing waits for
    // a window to draw. Only a press that keeps the hand's gap to its button's last press still
    // waits until it may go (ClickSpacing), and what came behind it with it: the ticks send them.
    // Events that come while it is sent (inside SendInput) go after it, as they came. Releases the
    // system refused stay owed. From here on until resume(), no key is held: an event the hook
    // takes goes at once, or behind what still waits.
    void stop();
    // Whether anything taken is still to be sent (after stop(): the press keeping its gap).
    bool stillSends() const { return m_depth > 0 || !m_nested.empty() || !m_outbox.empty(); }
    // The hook decides again (a Start).
    void resume() { m_sender.setStopping(Sender::Stopping::Running); }
    // The same as stop() where no hook is left to send anything later: everything goes now, the
    // press that would keep its gap too.
    void giveBackAll();
    // The books on what the hook sent and on each button's press, for watching the mouse after a
    // Stop.
    Sender& sender() { return m_sender; }
    // Whether a mouse button, wheel turn or pointer move waits to be sent, as the hook's thread
    // left it at the end of its latest call or task, and has not waited past mouseHoldLimitMs()
    // (a hook's thread that no longer runs its tasks holds nothing for good); safe from any thread.
    bool holdsMouse() const;

    // The digits '0'..'9' of the key-down (WM_KEYDOWN only) events of top-row digit keys, in order.
    static QString toText(const KeyEventList& keys) { return HeldRun::digitsOf(keys); }

private:
    // What input() and inputMouse() decide for a physical event.
    ScanResult decideKey(const HookedEvent& hooked);
    bool decideMouse(const HookedEvent& hooked);
    bool decideMove(const HookedEvent& hooked);
    // Whether a move passes at once: nothing waits or is on its way, or moves pass while a button
    // waits (the pointer follows the hand), in which case it is kept as gone ahead of it.
    bool movePasses(const MouseEvent& move, Clock::time_point now);
    // Ends a call of the hook (for the event it was called for, and whether that one is
    // swallowed): the events that came nested in it are decided and sent in their turn. Returns
    // whether the event is swallowed after all.
    bool leave(const HookedEvent& event, bool swallowed);
    void drainNested();
    // At the start of a call: what became due meanwhile.
    void catchUp(Clock::time_point now);
    void applyVerdicts();
    // The held run goes out as typing.
    void giveBack();
    // stop() and giveBackAll().
    void giveBackAtStop(Sender::Stopping how);
    // When the hook took the oldest mouse button or wheel turn it holds; the largest time point
    // when it holds none.
    Clock::time_point oldestHeldMouse() const;
    // Whether a mouse button or wheel turn held waited past mouseHoldLimitMs().
    bool mouseOverdue(Clock::time_point now) const;
    // When one did: everything held goes now.
    void releaseOverdueMouse(Clock::time_point now);
    // Whether a mouse button or wheel turn waits, or one we sent is on its way.
    bool mouseWaits(Clock::time_point now);
    // Held pointer moves go when nothing waits any more, or when they waited long enough.
    void followMoves(Clock::time_point now);
    // Asks the worker for a tick when something the hook's thread waits for falls due.
    void askForTick(Clock::time_point now);
    std::shared_ptr<const Patterns> patterns();

    std::atomic<long> m_delayOutput{kDefaultDelayOutputMs};
    // When the oldest mouse event held was taken (steady clock ticks); none held: the largest value.
    std::atomic<Clock::rep> m_heldMouseSince{Clock::time_point::max().time_since_epoch().count()};

    // Hook thread only.
    // How deep the calls of the hook are nested, and the physical events that came nested.
    int m_depth = 0;
    std::deque<HookedEvent> m_nested;
    std::uint32_t m_lastTime = 0; // the latest physical key's event time
    std::uint64_t m_nextSeq = 1;
    bool m_movesFree = false; // held moves gave up waiting: moves pass until nothing waits
    Clock::time_point m_tickAsked = Clock::time_point::min();
    HeldRun m_run;
    Sender m_sender;
    Outbox m_outbox{m_sender};

    std::mutex m_patternsMutex;
    std::shared_ptr<const Patterns> m_patterns;
    // Last: its thread ends before the rest goes.
    BurstJudge m_judge;
};
