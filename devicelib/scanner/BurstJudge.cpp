#include "BurstJudge.h"

#include <algorithm>

namespace {
// Room for the bursts finished between two looks of the worker.
constexpr std::size_t kBurstCapacity = 16;
} // namespace

BurstJudge::BurstJudge(Post post, std::function<void()> tick, CodeHandler codeHandler, long silenceMs)
    : m_silence(silenceMs), m_post(std::move(post)), m_tick(std::move(tick)),
      m_codeHandler(std::move(codeHandler)) {
    m_toJudge.reserve(kBurstCapacity);
    m_worker = std::thread([this] { run(); });
}

BurstJudge::~BurstJudge() {
    stop();
}

void BurstJudge::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_verdictsReady.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void BurstJudge::holdVerdicts(bool hold) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = hold;
    }
    m_wake.notify_all();
}

void BurstJudge::setSilence(long ms) {
    m_silence = ms;
    m_wake.notify_all(); // a waiting worker takes the new silence at once
}

void BurstJudge::keyHeld(Clock::time_point at) {
    bool wasArmed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastHeldAt = at;
        wasArmed = m_armed;
        m_armed = true;
    }
    if (!wasArmed)
        m_wake.notify_one(); // an armed worker wakes at its deadline and looks again
}

void BurstJudge::judge(std::uint64_t id, QString digits, std::shared_ptr<const Patterns> patterns) {
    bool sleeping;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_toJudge.push_back(Burst{id, std::move(digits), std::move(patterns)});
        sleeping = !m_armed;
    }
    if (sleeping)
        m_wake.notify_one(); // rare: the silence came just as the burst ended
}

void BurstJudge::tickAt(Clock::time_point due) {
    bool earlier;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        earlier = due < m_tickDue;
        if (earlier)
            m_tickDue = due;
    }
    if (earlier)
        m_wake.notify_one();
}

std::deque<BurstJudge::Verdict> BurstJudge::takeVerdicts() {
    std::deque<Verdict> verdicts;
    std::lock_guard<std::mutex> lock(m_mutex);
    verdicts.swap(m_verdicts);
    m_verdictCount.store(0, std::memory_order_release);
    return verdicts;
}

bool BurstJudge::waitForVerdict(Clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_verdictsReady.wait_until(lock, deadline, [this] { return m_stop || !m_verdicts.empty(); });
    return !m_verdicts.empty();
}

void BurstJudge::postTick(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    if (m_post && m_tick)
        m_post(m_tick);
    lock.lock();
}

void BurstJudge::run() {
    std::vector<Burst> bursts;
    bursts.reserve(kBurstCapacity);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (!m_toJudge.empty() && !m_held) {
            bursts.swap(m_toJudge); // the list keeps a buffer with room
            lock.unlock();
            std::vector<Verdict> verdicts;
            verdicts.reserve(bursts.size());
            for (Burst& burst : bursts) {
                bool isCode = false;
                if (!burst.digits.isEmpty()) {
                    for (const QRegularExpression& pattern : *burst.patterns) {
                        if (pattern.match(burst.digits).hasMatch()) {
                            isCode = true;
                            break;
                        }
                    }
                }
                verdicts.push_back(Verdict{burst.id, isCode});
                if (isCode && m_codeHandler)
                    m_codeHandler(std::move(burst.digits));
            }
            bursts.clear();
            lock.lock();
            m_verdicts.insert(m_verdicts.end(), verdicts.begin(), verdicts.end());
            m_verdictCount.store(int(m_verdicts.size()), std::memory_order_release);
            m_verdictsReady.notify_all();
            postTick(lock);
            continue;
        }
        const auto now = Clock::now();
        if (m_tickDue <= now) {
            m_tickDue = Clock::time_point::max();
            postTick(lock);
            continue;
        }
        auto wakeAt = m_tickDue;
        if (m_armed) {
            const auto deadline = m_lastHeldAt + std::chrono::milliseconds(m_silence.load());
            if (now >= deadline) {
                // Silent for the whole delay since the latest held key: what is held was typing.
                m_armed = false;
                postTick(lock);
                continue;
            }
            // Short naps while keys are held: a finished burst is found without a wake-up.
            wakeAt = std::min(wakeAt, std::min(deadline, now + std::chrono::milliseconds(kHandOffSliceMs)));
        }
        if (wakeAt == Clock::time_point::max())
            m_wake.wait(lock);
        else
            m_wake.wait_until(lock, wakeAt);
    }
}
