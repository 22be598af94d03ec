#pragma once

#include "kvdevicelib_global.h"

#include "ClickPairs.h"
#include "SentEvents.h"

#include "platform/KeyboardHookSource.h"

#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One hooked key as held back by the scanner buffer: the hook record and its message.
using KeyEvent = platform::KeyboardHookEvent;
using KeyEventList = std::vector<KeyEvent>;
using MouseEvent = platform::MouseHookEvent;

// What ScannerCodes::input decides for one key.
struct ScanResult {
    QString text;           // the digits of a burst this key finished, else empty
    bool intercept = false; // the key is swallowed
    bool finished = false;  // the key finished a burst (meaningful when intercept is true)
};

// The buffer and timing worker behind the scanner hook.
//
// Top-row digit keys are held back while a run of them may still be a scanner burst; an Enter
// key-up finishes the burst. Held keys are given back as synthetic keys (KeyboardUtil, marked so
// the hook lets them pass) when the run turns out to be typing: after a silence of the delay input
// time, when the run lasts longer than the delay output time, or when any other key arrives (that
// key is then given back after them).
//
// A finished burst is judged off the hook's thread: its digits go to the worker, with the patterns
// in force when it finished, and a burst whose digits match one of them in full is a code: the
// code goes to the code handler and its keys are dropped; any other burst is given back as typing.
// Until the verdict comes back to the hook's thread (within about kHandOffSliceMs), every key that
// would reach the foreground program waits behind the burst, so nothing overtakes it. So the hook's
// thread never runs a pattern, and never wakes a sleeping thread for a burst: from a burst's first
// digit until its silence the worker is awake anyway and looks for finished bursts every
// kHandOffSliceMs.
//
// Order: the foreground program receives keys in typing order. Given-back keys enter the input
// stream behind keys that may already be waiting for the hook, so while keys we sent have not yet
// come back through the hook (SentEvents), a key that would pass unchanged is sent again behind
// them instead.
//
// The mouse keeps that order too, and never changes what a burst is judged to be. A mouse button
// or wheel that comes while digits are held waits at its place in the run when the keys come at a
// scanner's pace (the latest held key-down at most kScannerPaceMs before it); the run then goes on
// only while its key-downs keep that pace, and the mouse event reaches its window after the run's
// verdict: after the keys given back, or alone when the run was a code. Without that pace (a person
// typing an amount, then clicking) the button ends the held run at once, as another key does: the
// held keys are given back and the button follows them. A mouse event that comes while a burst is
// being judged, or while events we sent are still on their way, is sent again behind them. Pointer
// moves pass, unless a mouse event waits or one we sent is on its way: then they follow it, so a
// drag begun at once moves from its press. A mouse event is sent again at its own screen point,
// and only while it is fresh (kMouseFreshMs): an older one is dropped, a press with its release
// (ClickPairs), and the log says so.
//
// input(), inputMouse(), replayHeldIfSilent() and applyVerdicts() run on the hook's thread
// (giveBackAfterStop() on the thread that removed the hook, which then plays its part). The worker
// has a thread of its own for the life of the object; it has the hook's thread run
// replayHeldIfSilent() after a silence and applyVerdicts() after judging, through the post
// function. The destructor stops and joins the worker and drops keys still held or waiting.
class KVDEVICELIB_EXPORT ScannerCodes {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr long kDefaultDelayInputMs = 150;
    static constexpr long kDefaultDelayOutputMs = 5000;
    // Events we sent that have not come back through the hook within this time never will
    // (another program's hook took them); they no longer hold later events back.
    static constexpr long kInFlightExpiryMs = SentEvents::kExpiryMs;
    // A scanner types its key-downs closer together than this; a person does not.
    static constexpr long kScannerPaceMs = 50;
    // A mouse event that waited longer than this is dropped instead of sent again.
    static constexpr long kMouseFreshMs = 1000;
    // A mouse button or wheel that follows keys we sent reaches its window this long after them,
    // when the window has drawn them: a window lays text out as it draws it, and a press handled
    // before that lands in the old layout (a click or a drag in a right-aligned field took the
    // place of a character two to the left).
    static constexpr long kSettleMs = 40;
    // While digits are held, the worker looks for finished bursts this often.
    static constexpr long kHandOffSliceMs = 1;
    // How long giveBackAfterStop() waits at most for the verdicts on finished bursts.
    static constexpr long kStopVerdictWaitMs = 500;

    // Runs a task on the hook's thread (never while a key is being decided).
    using HookPost = std::function<void(std::function<void()>)>;
    // On the worker: a code found.
    using CodeHandler = std::function<void(QString)>;
    // Compiled expressions, each anchored to the whole text; a code matches one of them.
    using Patterns = std::vector<QRegularExpression>;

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
    // The patterns bursts finished from now on are judged by (none: no burst is a code).
    void setPatterns(std::shared_ptr<const Patterns> patterns);

    ScanResult input(const KeyEvent& event);
    // A mouse event, in line with the keys: true to swallow it (it is sent again in its turn, or
    // dropped with its pair).
    bool inputMouse(const MouseEvent& event);
    // Gives the held keys back when the latest held digit is at least the delay input time old
    // (a mouse event waiting among them: the scanner's pace).
    void replayHeldIfSilent();
    // Carries out the verdicts the worker has reached, in burst order.
    void applyVerdicts();
    // Ends the worker (nothing more is judged, posted or handed on); the destructor does too.
    void stopWorker();
    // Forgets events still on their way (the hook was installed anew). Hook thread.
    void forgetInFlight();
    // The hook was removed, so nothing runs on its thread any more; called on the thread that
    // removed it. Waits for the verdicts on bursts still being judged (at most kStopVerdictWaitMs;
    // the worker reaches them within about kHandOffSliceMs) and carries them out; a burst still
    // without one loses its keys (a code among them is still handed on) and the log says so.
    // Then gives every key still held back as typing at once instead of at the silence, and sends
    // the mouse events waiting that are still fresh: nothing stays queued for a later hook.
    void giveBackAfterStop();

    // The digits '0'..'9' of the key-down (WM_KEYDOWN only) events of top-row digit keys, in order.
    static QString toText(const KeyEventList& keys);

private:
    // A key or mouse event the hook took, to be sent on, or to wait in a held run or behind a
    // burst being judged.
    struct Hooked {
        Hooked() = default;
        explicit Hooked(const KeyEvent& event) : key(event) {}
        Hooked(const MouseEvent& event, Clock::time_point at) : isMouse(true), mouse(event), takenAt(at) {}
        bool isMouse = false;
        KeyEvent key;
        MouseEvent mouse;
        Clock::time_point takenAt; // mouse events: when the hook took it
    };
    using HookedList = std::vector<Hooked>;
    // A finished burst waiting for its verdict (with the mouse events that waited in it), and the
    // events that came after it.
    // A settle gate is one with an empty run: its verdict comes from the worker when the window
    // has had time to draw the keys sent before it.
    struct Judged {
        std::uint64_t id = 0;
        HookedList run;
        HookedList behind;
        bool decided = false; // its verdict came
        bool isCode = false;
    };
    // A finished burst's digits for the worker, with the patterns to judge them by.
    struct Burst {
        std::uint64_t id = 0;
        QString digits;
        std::shared_ptr<const Patterns> patterns;
    };
    struct Verdict {
        std::uint64_t id = 0;
        bool isCode = false;
    };
    struct Settle {
        std::uint64_t id = 0;
        Clock::time_point due;
    };

    static bool isDigit(std::uint32_t vkCode) { return vkCode >= '0' && vkCode <= '9'; }
    // A key-down (WM_KEYDOWN only) of a top-row digit: what a burst's text is made of.
    static bool isTypedDigit(const KeyEvent& key) {
        return key.message == platform::keymsg::KeyDown && isDigit(key.vkCode);
    }
    // What input() and inputMouse() decide for a physical event.
    ScanResult decideKey(const KeyEvent& event);
    bool decideMouse(const Hooked& event);
    // Ends a call of the hook (for the event it was called for, and whether that one is
    // swallowed): the events that came nested in it are decided and sent in their turn. Returns
    // whether the event is swallowed after all.
    bool leave(const Hooked& event, bool swallowed);
    void drainNested();
    void applyVerdictsNow();
    void replayHeldNow();
    static QString toText(const HookedList& run);
    void append(const Hooked& event); // under the list mutex
    HookedList takeHeldLocked();
    // Whether this key-down breaks the scanner's pace of a held run that a mouse event waits in.
    bool breaksPace(const KeyEvent& event) const;
    // The longest gap between a scanner's key-downs (never above the delay input time).
    long paceMs() const;
    // Whether an event at this time follows the latest held key-down at a scanner's pace.
    bool atScannerPace(std::uint32_t time) const;
    // The silence after the latest held key-down that ends the held run.
    long holdTime() const;
    // Sends the events (and empties the list), or queues them behind the bursts still judged.
    void dispatch(HookedList& events);
    void dispatch(const Hooked& event);
    void send(const Hooked& event);
    void sendMouse(const Hooked& event);
    // Carries out one burst whose verdict came (it has left the queue): its keys given back unless
    // it was a code, its mouse events sent, then what came behind it.
    void finish(Judged& burst);
    // Sends events that come before everything still queued; when one of them must wait for the
    // window to draw keys just sent, it and the rest wait at the head of the queue.
    void flush(const HookedList& events);
    bool mustSettle(const Hooked& event) const;
    Judged& openSettleGate(bool atFront);
    void storeVerdicts(std::vector<Verdict>& verdicts, std::unique_lock<std::mutex>& lock);
    void release(HookedList& events);
    bool eventsInFlight();
    // Whether a pointer move must follow a mouse event still waiting or on its way.
    bool movesWait();
    void cameBack(const SentEvents::Event& event);
    void settleLost(const std::vector<SentEvents::Event>& lost);
    void wake();
    void run();

    std::atomic<long> m_delayInput{kDefaultDelayInputMs};
    std::atomic<long> m_delayOutput{kDefaultDelayOutputMs};

    // Hook thread only.
    // How deep the calls of the hook are nested. Under Wine the system calls the hook again from
    // inside SendInput, for the events sent and for any that came meanwhile (on Windows it does
    // not): a physical event that comes so waits in m_nested until the call it came in has sent
    // all it sends, so that it cannot overtake them.
    int m_depth = 0;
    std::deque<Hooked> m_nested;
    std::uint32_t m_lastTime = 0;
    std::deque<Judged> m_judged;
    std::uint64_t m_nextBurstId = 1;
    SentEvents m_sent;
    ClickPairs m_clicks;
    bool m_keySent = false;
    Clock::time_point m_lastKeySentAt;
    bool m_stopping = false;               // giveBackAfterStop() is sending what was kept
    std::vector<SentEvents::Event> m_lost; // scratch list, kept for its room

    // The held run (keys, and mouse events waiting at their place) and the start of its run; a
    // finished burst's list, emptied, waits as the spare so that no list is copied or made while
    // keys arrive.
    std::mutex m_listMutex;
    HookedList m_held;
    HookedList m_spare;
    std::uint32_t m_startTime = 0;
    std::uint32_t m_lastDownTime = 0; // the latest held key-down's event time
    int m_heldMouse = 0;              // mouse events waiting in the held run

    // The worker's state, under the wait mutex.
    std::mutex m_waitMutex;
    std::condition_variable m_waitCondition;
    std::condition_variable m_verdictsReady; // the worker stored verdicts
    bool m_armed = false;                    // digits are held: watch for the silence after the latest one
    bool m_stop = false;
    std::atomic<bool> m_paceWatch{false}; // a mouse event waits in the held run
    Clock::time_point m_lastHeldAt;
    std::vector<Burst> m_toJudge;   // finished bursts, in order
    std::vector<Settle> m_toSettle; // settle gates, with when they open
    std::deque<Verdict> m_verdicts; // reached, not yet carried out, in order
    std::atomic<int> m_verdictCount{0};
    HookPost m_post;
    CodeHandler m_codeHandler;

    std::mutex m_patternsMutex;
    std::shared_ptr<const Patterns> m_patterns;
    std::thread m_worker;
};
