#pragma once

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

// The scanner's worker: a thread of its own for the life of the hook that judges finished bursts
// and keeps the time for the hook's thread.
//
// A finished burst whose digits match one of its patterns in full is a code: the code goes to the
// code handler (on this thread) and the verdict back to the hook's thread. The hook's thread runs
// its tick (through the post function) after verdicts were reached, after the silence that ends
// a held run, and at the times it asked for. So the hook's thread never runs a pattern, and never
// wakes a sleeping thread for a burst: from a burst's first key until its silence the worker is
// awake anyway and looks for finished bursts every kHandOffSliceMs.
class BurstJudge {
public:
    using Clock = std::chrono::steady_clock;
    // Runs a task on the hook's thread (never while an event is being decided).
    using Post = std::function<void(std::function<void()>)>;
    // On the worker: a code found.
    using CodeHandler = std::function<void(QString)>;
    // Compiled expressions, each anchored to the whole text; a code matches one of them.
    using Patterns = std::vector<QRegularExpression>;
    struct Verdict {
        std::uint64_t id = 0;
        bool isCode = false;
    };

    // While keys are held, the worker looks for finished bursts this often.
    static constexpr long kHandOffSliceMs = 1;

    BurstJudge(Post post, std::function<void()> tick, CodeHandler codeHandler, long silenceMs);
    ~BurstJudge();
    BurstJudge(const BurstJudge&) = delete;
    BurstJudge& operator=(const BurstJudge&) = delete;

    // The silence after the latest held key that ends a held run.
    void setSilence(long ms);
    long silence() const { return m_silence; }
    // A key was held at `at`: a tick follows when nothing more is held for the silence.
    void keyHeld(Clock::time_point at);
    // A finished burst to judge, with the patterns in force when it finished.
    void judge(std::uint64_t id, QString digits, std::shared_ptr<const Patterns> patterns);
    // A tick at due (the earliest asked for is kept until it ran).
    void tickAt(Clock::time_point due);

    // Hook thread: whether verdicts wait to be carried out, and taking them, in burst order.
    bool hasVerdicts() const { return m_verdictCount.load(std::memory_order_acquire) > 0; }
    std::deque<Verdict> takeVerdicts();
    // Waits until a verdict is there, the worker ended, or the deadline; whether one is there.
    bool waitForVerdict(Clock::time_point deadline);

    // Ends the worker: nothing more is judged, posted or handed on. The destructor does too.
    void stop();

    // Tests: while held, finished bursts wait unjudged (a stop still gives up on them after its
    // wait); released, they are judged in order.
    void holdVerdicts(bool hold);

private:
    struct Burst {
        std::uint64_t id = 0;
        QString digits;
        std::shared_ptr<const Patterns> patterns;
    };
    void run();
    void postTick(std::unique_lock<std::mutex>& lock);

    std::atomic<long> m_silence;
    Post m_post;
    std::function<void()> m_tick;
    CodeHandler m_codeHandler;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_verdictsReady;
    bool m_stop = false;
    bool m_held = false;
    bool m_armed = false; // keys are held: watch for the silence after the latest one
    Clock::time_point m_lastHeldAt;
    Clock::time_point m_tickDue = Clock::time_point::max();
    std::vector<Burst> m_toJudge; // finished bursts, in order
    std::deque<Verdict> m_verdicts;
    std::atomic<int> m_verdictCount{0};
    std::thread m_worker;
};
