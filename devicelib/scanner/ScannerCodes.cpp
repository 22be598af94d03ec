#include "ScannerCodes.h"

#include "KeyboardUtil.h"
#include "platform/Input.h"

namespace {
constexpr std::uint32_t kVkReturn = 0x0D;
// Room for a long scanner burst (code, key-ups and Enter) without growing while keys arrive.
constexpr std::size_t kHeldCapacity = 256;
// Room for the bursts finished between two looks of the worker.
constexpr std::size_t kBurstCapacity = 16;
} // namespace

ScannerCodes::ScannerCodes(HookPost post, CodeHandler codeHandler)
    : m_post(std::move(post)), m_codeHandler(std::move(codeHandler)),
      m_patterns(std::make_shared<const Patterns>()) {
    m_held.reserve(kHeldCapacity);
    m_spare.reserve(kHeldCapacity);
    m_toJudge.reserve(kBurstCapacity);
    m_worker = std::thread([this] { run(); });
}

ScannerCodes::~ScannerCodes() {
    stopWorker();
}

void ScannerCodes::stopWorker() {
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_stop = true;
    }
    m_waitCondition.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void ScannerCodes::setDelayInputTime(long ms) {
    m_delayInput = ms;
    m_waitCondition.notify_all(); // a waiting worker takes the new delay at once
}

long ScannerCodes::delayInputTime() const {
    return m_delayInput;
}

void ScannerCodes::setDelayOutputTime(long ms) {
    m_delayOutput = ms;
}

long ScannerCodes::delayOutputTime() const {
    return m_delayOutput;
}

void ScannerCodes::setPatterns(std::shared_ptr<const Patterns> patterns) {
    if (!patterns)
        patterns = std::make_shared<const Patterns>();
    std::lock_guard<std::mutex> lock(m_patternsMutex);
    m_patterns = std::move(patterns);
}

void ScannerCodes::append(const KeyEvent& event) {
    if (m_held.empty())
        m_startTime = event.time;
    m_held.push_back(event);
}

KeyEventList ScannerCodes::takeHeldLocked() {
    // The held list goes; the spare (empty, with room) takes its place.
    KeyEventList keys;
    keys.swap(m_held);
    m_held.swap(m_spare);
    if (m_held.capacity() < kHeldCapacity)
        m_held.reserve(kHeldCapacity);
    return keys;
}

void ScannerCodes::release(KeyEventList& keys) {
    keys.clear();
    std::lock_guard<std::mutex> lock(m_listMutex);
    if (keys.capacity() > m_spare.capacity())
        m_spare.swap(keys);
}

ScanResult ScannerCodes::input(const KeyEvent& event) {
    applyVerdicts();
    ScanResult result;
    if (event.dwExtraInfo != 0) {
        eventCameBack();
        return result; // synthetic keys, our own replays included, are never held
    }

    const std::int32_t gap = static_cast<std::int32_t>(event.time - m_lastTime);
    m_lastTime = event.time;

    KeyEventList giveBack;
    std::unique_lock<std::mutex> lock(m_listMutex);
    // A pause the worker has not acted on yet still ends the held run.
    if (!m_held.empty() && gap >= m_delayInput)
        giveBack = takeHeldLocked();

    if (isDigit(event.vkCode)) {
        append(event);
        KeyEventList slowRun;
        const bool tooLong = static_cast<std::int32_t>(event.time - m_startTime) > m_delayOutput;
        if (tooLong)
            slowRun = takeHeldLocked();
        lock.unlock();
        dispatch(giveBack);
        if (tooLong)
            dispatch(slowRun); // this key's synthetic copy passes in its place
        else
            wake();
        result.intercept = true;
        return result;
    }

    if (event.vkCode == kVkReturn && !m_held.empty()) {
        append(event);
        if (event.message == platform::keymsg::KeyUp) {
            KeyEventList keys = takeHeldLocked();
            lock.unlock();
            result.text = toText(keys);
            result.finished = true;
            m_judged.push_back(Judged{std::move(keys), {}});
            std::shared_ptr<const Patterns> patterns;
            {
                std::lock_guard<std::mutex> patternsLock(m_patternsMutex);
                patterns = m_patterns;
            }
            bool sleeping;
            {
                std::lock_guard<std::mutex> waitLock(m_waitMutex);
                m_toJudge.push_back(Burst{result.text, std::move(patterns)});
                sleeping = !m_armed;
            }
            if (sleeping)
                m_waitCondition.notify_one(); // rare: the silence came just as the burst ended
        }
        result.intercept = true;
        return result;
    }

    // Any other key (or an Enter after a pause) ends a held run as typing; the key goes after it.
    if (!m_held.empty())
        giveBack = takeHeldLocked();
    lock.unlock();
    if (!giveBack.empty()) {
        giveBack.push_back(event);
        dispatch(giveBack);
        result.intercept = true;
    } else if (!m_judged.empty() || eventsInFlight()) {
        dispatch(event); // behind a burst being judged, or behind events still on their way
        result.intercept = true;
    }
    return result;
}

bool ScannerCodes::inputMouse(const MouseEvent& event) {
    if (!platform::mousemsg::isButtonOrWheel(event.message))
        return false; // moves never wait
    applyVerdicts();
    if (event.dwExtraInfo == platform::kSyntheticKeyMarker) {
        eventCameBack(); // one we sent again
        return false;
    }
    // A button or the wheel ends a held run as typing, as another key does, and goes after it.
    KeyEventList giveBack;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        if (!m_held.empty())
            giveBack = takeHeldLocked();
    }
    if (!giveBack.empty())
        dispatch(giveBack);
    else if (m_judged.empty() && !eventsInFlight())
        return false;
    dispatch(event); // behind the keys given back, a burst being judged or events on their way
    return true;
}

void ScannerCodes::applyVerdicts() {
    if (m_verdictCount.load(std::memory_order_acquire) == 0)
        return;
    std::deque<bool> verdicts;
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        verdicts.swap(m_verdicts);
        m_verdictCount = 0;
    }
    for (const bool isCode : verdicts) {
        if (m_judged.empty())
            break; // forgotten meanwhile
        Judged burst = std::move(m_judged.front());
        m_judged.pop_front();
        if (isCode) {
            release(burst.keys); // the scanned keys never reach the foreground program
        } else {
            for (const KeyEvent& key : burst.keys)
                send(key);
            release(burst.keys);
        }
        for (const Hooked& event : burst.behind)
            send(event);
    }
}

void ScannerCodes::replayHeldIfSilent() {
    applyVerdicts();
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        const auto deadline = m_lastHeldAt + std::chrono::milliseconds(m_delayInput.load());
        if (m_armed && std::chrono::steady_clock::now() < deadline)
            return; // a digit came meanwhile: the worker watches the new silence
    }
    KeyEventList keys;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        if (m_held.empty())
            return;
        keys = takeHeldLocked();
    }
    dispatch(keys);
}

void ScannerCodes::dispatch(KeyEventList& keys) {
    for (const KeyEvent& key : keys)
        dispatch(key);
    release(keys);
}

void ScannerCodes::dispatch(const Hooked& event) {
    if (m_judged.empty())
        send(event);
    else
        m_judged.back().behind.push_back(event);
}

void ScannerCodes::send(const Hooked& event) {
    if (!event.isMouse && !event.key.isDown() && !event.key.isUp())
        return;
    // Counted before sending: the event may come back through the hook before the call returns.
    m_lastSentAt = std::chrono::steady_clock::now();
    ++m_inFlight;
    bool sent;
    if (event.isMouse) {
        sent = platform::input().sendMouseEvent(event.mouse, platform::kSyntheticKeyMarker);
    } else {
        const int vk = static_cast<int>(event.key.vkCode);
        sent = event.key.isDown() ? KeyboardUtil::DownKey(vk) : KeyboardUtil::UpKey(vk);
    }
    if (!sent)
        eventCameBack();
}

bool ScannerCodes::eventsInFlight() {
    if (m_inFlight.load() <= 0)
        return false;
    if (std::chrono::steady_clock::now() - m_lastSentAt > std::chrono::milliseconds(kInFlightExpiryMs)) {
        m_inFlight = 0;
        return false;
    }
    return true;
}

void ScannerCodes::eventCameBack() {
    int count = m_inFlight.load();
    while (count > 0 && !m_inFlight.compare_exchange_weak(count, count - 1)) {
    }
}

void ScannerCodes::forgetInFlight() {
    m_inFlight = 0;
}

void ScannerCodes::giveBackAfterStop() {
    {
        // Every finished burst still waiting gets its verdict from the worker (none once it ended).
        std::unique_lock<std::mutex> lock(m_waitMutex);
        const std::size_t waiting = m_judged.size();
        m_verdictsReady.wait_for(lock, std::chrono::milliseconds(kStopVerdictWaitMs),
                                 [&] { return m_stop || m_verdicts.size() >= waiting; });
    }
    applyVerdicts();
    KeyEventList keys;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        if (m_held.empty())
            return;
        keys = takeHeldLocked();
    }
    dispatch(keys);
}

QString ScannerCodes::toText(const KeyEventList& keys) {
    QString text;
    text.reserve(int(keys.size())); // one allocation, however long the burst
    for (const KeyEvent& key : keys) {
        if (key.message == platform::keymsg::KeyDown && isDigit(key.vkCode))
            text.append(QChar(static_cast<char16_t>(key.vkCode)));
    }
    return text;
}

void ScannerCodes::wake() {
    bool wasArmed;
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_lastHeldAt = std::chrono::steady_clock::now();
        wasArmed = m_armed;
        m_armed = true;
    }
    if (!wasArmed)
        m_waitCondition.notify_one(); // an armed worker wakes at its deadline and looks again
}

void ScannerCodes::run() {
    std::vector<Burst> bursts;
    bursts.reserve(kBurstCapacity);
    std::vector<bool> verdicts;
    std::unique_lock<std::mutex> lock(m_waitMutex);
    while (!m_stop) {
        if (!m_toJudge.empty()) {
            bursts.swap(m_toJudge); // the list keeps a buffer with room
            lock.unlock();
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
                verdicts.push_back(isCode);
                if (isCode && m_codeHandler)
                    m_codeHandler(std::move(burst.digits));
            }
            bursts.clear();
            lock.lock();
            m_verdicts.insert(m_verdicts.end(), verdicts.begin(), verdicts.end());
            m_verdictCount.store(int(m_verdicts.size()), std::memory_order_release);
            verdicts.clear();
            m_verdictsReady.notify_all();
            lock.unlock();
            if (m_post)
                m_post([this] { applyVerdicts(); });
            lock.lock();
            continue;
        }
        if (!m_armed) {
            m_waitCondition.wait(lock);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        const auto deadline = m_lastHeldAt + std::chrono::milliseconds(m_delayInput.load());
        if (now < deadline) {
            // Short naps while digits are held: a finished burst is found without a wake-up.
            m_waitCondition.wait_until(lock,
                                       std::min(deadline, now + std::chrono::milliseconds(kHandOffSliceMs)));
            continue;
        }
        // Silent for the whole delay since the latest held digit: what is held was typing.
        m_armed = false;
        lock.unlock();
        if (m_post)
            m_post([this] { replayHeldIfSilent(); });
        lock.lock();
    }
}
