#pragma once

#include "kvdevicelib_global.h"

#include "HookedEvent.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class ScannerCodes;

// What is left of the scanner hook after a Stop: what it held goes back to the windows, and while
// a press still keeps the hand's gap or mouse button releases the system refused are still owed,
// the hook stays installed as a watch.
//
// On the hook's thread, which it never holds up: at a Stop the hook goes on deciding as before
// until the verdicts on the bursts already finished came (the worker's ticks bring them; at most
// kVerdictWaitMs), then everything it holds goes at once, in order (ScannerCodes::stop). A press
// that keeps the hand's gap to its button's last press waits until it may go, at most the
// double-click time: the worker's tick sends it then, and what came behind it. Meanwhile the watch
// holds no key back as a burst, but what comes goes in line behind it (a release of that button
// would reach the window before its press). Then the watch only lets everything pass. The
// hook stays installed all the while, so what it sends comes back through it (and is never counted
// as taken on its way by another program), and the hand's own use of a button is seen however the
// give-back and the watch fall: a press or release of a button settles the release owed for it,
// since the window has the button's state from the hand. The worker's ticks try the owed releases
// again until they go. A hook whose mouse side is not in sees none of it: the owed releases are
// then given up rather than tried blind.
//
// Where no hook runs (an install refused, a hook removed before it gave back) giveBackNow() does
// the give-back on the calling thread, and the owed releases are given up.
class KVDEVICELIB_EXPORT StoppedHook {
public:
    using Clock = std::chrono::steady_clock;
    // How long the give-back waits at most for the verdicts on bursts already finished.
    static constexpr long kVerdictWaitMs = 500;

    explicit StoppedHook(ScannerCodes& codes);
    StoppedHook(const StoppedHook&) = delete;
    StoppedHook& operator=(const StoppedHook&) = delete;

    // Hook thread. The hook was stopped: the give-back begins. seesMouse: the hook's mouse side is in.
    void begin(bool seesMouse);
    // After each of the worker's ticks: the give-back looks whether the verdicts came or the wait
    // is over; the watch asks for the next try of the owed releases.
    void ticked();
    // Whether the hook was stopped and only watches: it holds nothing new back (any thread).
    bool watching() const {
        const Phase phase = m_phase.load();
        return phase == Phase::Finishing || phase == Phase::Watching;
    }
    // While watching: a key or a mouse event of the system. While a press keeps its gap, it goes in
    // line behind it (true: it is sent again in its turn). Else it passes (false); an event we sent
    // settles the books on what is on its way, a button of the hand the release owed for it.
    bool key(const KeyEvent& event);
    bool mouse(const MouseEvent& event);
    // Hook thread, or while no hook runs: the owed releases are given up (nothing sees what the
    // hand does with their buttons; sent late they would follow the hand's own clicks).
    void forgetOwed();

    // The thread that stops the hook. Before it asks the hook's thread to begin.
    void expectGiveBack();
    // Waits until the hook's thread gave back what it held, at most until the deadline; whether it did.
    bool waitGivenBack(Clock::time_point deadline);
    // The hook decides again (a Start took over, or the system kept the hook at a Stop).
    void resume();
    // While no hook runs: waits for the verdicts (at most kVerdictWaitMs), gives back everything
    // still held and gives the owed releases up.
    void giveBackNow();
    // Whether the watch is still needed after the give-back: a press keeps its gap, or releases are
    // still owed (any thread).
    bool needsWatch() const { return m_phase.load() == Phase::Finishing || m_owes.load(); }

private:
    // Finishing: a press given back at the Stop still keeps its gap; Watching: everything passes.
    enum class Phase { Running, GivingBack, Finishing, Watching };
    // Finishing: once the press and what came behind it went, the hook only watches.
    void finishWhenSent();
    // Giving back: everything goes once no verdict is awaited any more, or the wait is over.
    void lookAgain();
    // Watching: whether releases are still owed, and a tick to try them again.
    void keepWatching();

    ScannerCodes& m_codes;
    std::atomic<Phase> m_phase{Phase::Running};
    std::atomic<bool> m_owes{false};
    // Hook thread.
    bool m_seesMouse = false;
    Clock::time_point m_deadline;
    // Whether the give-back the stopping thread waits for is done.
    std::mutex m_mutex;
    std::condition_variable m_givenBackChanged;
    bool m_givenBack = false;
};
