#include "ScannerCodes.h"

#include "KeyboardUtil.h"
#include "platform/Input.h"

#include <QtGlobal>

#include <algorithm>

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

long ScannerCodes::paceMs() const {
    return std::min(m_delayInput.load(), kScannerPaceMs);
}

bool ScannerCodes::atScannerPace(std::uint32_t time) const {
    return static_cast<std::int32_t>(time - m_lastDownTime) <= paceMs();
}

long ScannerCodes::holdTime() const {
    return m_paceWatch.load() ? paceMs() : m_delayInput.load();
}

void ScannerCodes::append(const Hooked& event) {
    if (m_held.empty()) {
        m_startTime = event.key.time;
        m_lastDownTime = event.key.time;
        m_heldMouse = 0;
    }
    m_held.push_back(event);
    if (event.isMouse) {
        ++m_heldMouse;
        m_paceWatch = true; // the run goes on only at a scanner's pace now
    } else if (event.key.isDown()) {
        m_lastDownTime = event.key.time;
    }
}

ScannerCodes::HookedList ScannerCodes::takeHeldLocked() {
    // The held list goes; the spare (empty, with room) takes its place.
    HookedList events;
    events.swap(m_held);
    m_held.swap(m_spare);
    if (m_held.capacity() < kHeldCapacity)
        m_held.reserve(kHeldCapacity);
    m_heldMouse = 0;
    m_paceWatch = false;
    return events;
}

void ScannerCodes::release(HookedList& events) {
    events.clear();
    std::lock_guard<std::mutex> lock(m_listMutex);
    if (events.capacity() > m_spare.capacity())
        m_spare.swap(events);
}

bool ScannerCodes::breaksPace(const KeyEvent& event) const {
    return m_heldMouse > 0 && event.isDown() && !atScannerPace(event.time);
}

ScanResult ScannerCodes::input(const KeyEvent& event) {
    ScanResult result;
    if (event.dwExtraInfo != 0) {
        cameBack(SentEvents::Event::of(event));
        return result; // synthetic keys, our own replays included, are never held
    }
    if (m_depth > 0) {
        m_nested.push_back(Hooked(event)); // decided in its turn, when the call it came in ends
        result.intercept = true;
        return result;
    }
    ++m_depth;
    result = decideKey(event);
    result.intercept = leave(Hooked(event), result.intercept);
    return result;
}

ScanResult ScannerCodes::decideKey(const KeyEvent& event) {
    applyVerdictsNow();
    ScanResult result;

    const std::int32_t gap = static_cast<std::int32_t>(event.time - m_lastTime);
    m_lastTime = event.time;

    HookedList giveBack;
    std::unique_lock<std::mutex> lock(m_listMutex);
    // A pause the worker has not acted on yet still ends the held run; so does a key that comes
    // too late for a scanner while a mouse event waits in the run.
    if (!m_held.empty() && (gap >= m_delayInput || breaksPace(event)))
        giveBack = takeHeldLocked();

    if (isDigit(event.vkCode)) {
        append(Hooked(event));
        HookedList slowRun;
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
        append(Hooked(event));
        if (event.message == platform::keymsg::KeyUp) {
            HookedList run = takeHeldLocked();
            lock.unlock();
            result.text = toText(run);
            result.finished = true;
            Judged burst;
            burst.id = m_nextBurstId++;
            burst.run = std::move(run);
            m_judged.push_back(std::move(burst));
            std::shared_ptr<const Patterns> patterns;
            {
                std::lock_guard<std::mutex> patternsLock(m_patternsMutex);
                patterns = m_patterns;
            }
            bool sleeping;
            {
                std::lock_guard<std::mutex> waitLock(m_waitMutex);
                m_toJudge.push_back(Burst{m_judged.back().id, result.text, std::move(patterns)});
                sleeping = !m_armed;
            }
            if (sleeping)
                m_waitCondition.notify_one(); // rare: the silence came just as the burst ended
        } else {
            lock.unlock();
            if (event.isDown())
                wake(); // a scanner's Enter keeps its pace
        }
        result.intercept = true;
        return result;
    }

    // Any other key (or an Enter after a pause) ends a held run as typing; the key goes after it.
    if (!m_held.empty())
        giveBack = takeHeldLocked();
    lock.unlock();
    if (!giveBack.empty()) {
        giveBack.push_back(Hooked(event));
        dispatch(giveBack);
        result.intercept = true;
    } else if (!m_judged.empty() || eventsInFlight()) {
        dispatch(Hooked(event)); // behind a burst being judged, or behind events still on their way
        result.intercept = true;
    }
    return result;
}

bool ScannerCodes::inputMouse(const MouseEvent& event) {
    const bool isMove = event.message == platform::mousemsg::Move;
    if (!isMove && !platform::mousemsg::isButtonOrWheel(event.message))
        return false;
    if (event.dwExtraInfo == platform::kSyntheticKeyMarker) {
        cameBack(SentEvents::Event::of(event)); // one we sent again
        return false;
    }
    if (isMove && m_depth == 0 && !movesWait())
        return false; // every move of the system comes here: nothing waits, it passes
    const Hooked hooked(event, Clock::now());
    if (m_depth > 0) {
        m_nested.push_back(hooked); // decided in its turn, when the call it came in ends
        return true;
    }
    ++m_depth;
    return leave(hooked, decideMouse(hooked));
}

bool ScannerCodes::leave(const Hooked& event, bool swallowed) {
    // Events that came while this call sent its own arrived after the event it was called for:
    // that one goes first, sent again when it was to pass.
    if (!m_nested.empty() && !swallowed) {
        dispatch(event);
        swallowed = true;
    }
    drainNested();
    return swallowed;
}

void ScannerCodes::drainNested() {
    while (!m_nested.empty()) {
        const Hooked next = m_nested.front();
        m_nested.pop_front();
        const bool taken = next.isMouse ? decideMouse(next) : decideKey(next.key).intercept;
        if (!taken)
            dispatch(next); // it was to pass: it goes again, in its turn
    }
    --m_depth;
}

bool ScannerCodes::decideMouse(const Hooked& hooked) {
    applyVerdictsNow();
    const MouseEvent& event = hooked.mouse;
    const bool isMove = event.message == platform::mousemsg::Move;
    if (isMove) {
        if (!movesWait())
            return false;
        {
            std::lock_guard<std::mutex> lock(m_listMutex);
            if (m_heldMouse > 0) {
                append(hooked); // at its place in the run, behind the button it follows
                return true;
            }
        }
        dispatch(hooked);
        return true;
    }

    const ClickPairs::Button button = ClickPairs::of(event);
    if (button.index >= 0 && !button.down && m_clicks.pressDropped(button.index)) {
        m_clicks.released(button.index);
        qWarning("scanner: a mouse button's release was dropped with its press");
        return true;
    }
    HookedList giveBack;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        if (!m_held.empty()) {
            if (atScannerPace(event.time)) {
                // Keys at a scanner's pace: the button waits for the run's verdict, at its place.
                append(hooked);
                if (button.down)
                    m_clicks.taken(button.index);
                return true;
            }
            giveBack = takeHeldLocked(); // typing: the button ends the run, as another key does
        }
    }
    if (giveBack.empty() && m_judged.empty() && !eventsInFlight()) {
        if (button.down)
            m_clicks.passed(button.index);
        else
            m_clicks.released(button.index);
        return false;
    }
    dispatch(giveBack);
    if (button.down)
        m_clicks.taken(button.index);
    dispatch(hooked); // behind the keys given back, a burst being judged or events on their way
    return true;
}

bool ScannerCodes::movesWait() {
    if (m_heldMouse > 0 || (eventsInFlight() && m_sent.mouseWaiting()))
        return true;
    const auto isMouse = [](const Hooked& event) { return event.isMouse; };
    return std::any_of(m_judged.begin(), m_judged.end(), [&](const Judged& burst) {
        return std::any_of(burst.run.begin(), burst.run.end(), isMouse) ||
               std::any_of(burst.behind.begin(), burst.behind.end(), isMouse);
    });
}

void ScannerCodes::applyVerdicts() {
    if (m_depth > 0)
        return; // the call under way carries them out, or the next one does
    ++m_depth;
    applyVerdictsNow();
    drainNested();
}

void ScannerCodes::applyVerdictsNow() {
    if (m_verdictCount.load(std::memory_order_acquire) == 0)
        return;
    std::deque<Verdict> verdicts;
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        verdicts.swap(m_verdicts);
        m_verdictCount = 0;
    }
    for (const Verdict& verdict : verdicts) {
        // A burst given up at a stop has gone meanwhile; its verdict finds nothing.
        for (Judged& burst : m_judged) {
            if (burst.id == verdict.id) {
                burst.decided = true;
                burst.isCode = verdict.isCode;
                break;
            }
        }
    }
    while (!m_judged.empty() && m_judged.front().decided) {
        Judged burst = std::move(m_judged.front());
        m_judged.pop_front();
        finish(burst);
    }
}

void ScannerCodes::finish(Judged& burst) {
    // The scanned keys of a code never reach the foreground program; the mouse events among them do.
    HookedList events;
    events.reserve(burst.run.size() + burst.behind.size());
    for (const Hooked& event : burst.run) {
        if (!burst.isCode || event.isMouse)
            events.push_back(event);
    }
    release(burst.run);
    events.insert(events.end(), burst.behind.begin(), burst.behind.end());
    flush(events);
}

void ScannerCodes::flush(const HookedList& events) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (mustSettle(events[i])) {
            // The rest waits, ahead of everything still queued, until the window drew the keys.
            Judged& gate = openSettleGate(true);
            gate.behind.assign(events.begin() + std::ptrdiff_t(i), events.end());
            return;
        }
        send(events[i]);
    }
}

bool ScannerCodes::mustSettle(const Hooked& event) const {
    return event.isMouse && event.mouse.message != platform::mousemsg::Move && !m_stopping && m_keySent &&
           Clock::now() - m_lastKeySentAt < std::chrono::milliseconds(kSettleMs);
}

ScannerCodes::Judged& ScannerCodes::openSettleGate(bool atFront) {
    Judged gate;
    gate.id = m_nextBurstId++;
    const Clock::time_point due = m_lastKeySentAt + std::chrono::milliseconds(kSettleMs);
    if (atFront)
        m_judged.push_front(std::move(gate));
    else
        m_judged.push_back(std::move(gate));
    Judged& opened = atFront ? m_judged.front() : m_judged.back();
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_toSettle.push_back(Settle{opened.id, due});
    }
    m_waitCondition.notify_one();
    return opened;
}

void ScannerCodes::replayHeldIfSilent() {
    if (m_depth > 0)
        return;
    ++m_depth;
    replayHeldNow();
    drainNested();
}

void ScannerCodes::replayHeldNow() {
    applyVerdictsNow();
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        const auto deadline = m_lastHeldAt + std::chrono::milliseconds(holdTime());
        if (m_armed && Clock::now() < deadline)
            return; // a digit came meanwhile: the worker watches the new silence
    }
    HookedList events;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        if (m_held.empty())
            return;
        events = takeHeldLocked();
    }
    dispatch(events);
}

void ScannerCodes::dispatch(HookedList& events) {
    if (events.empty())
        return;
    for (const Hooked& event : events)
        dispatch(event);
    release(events);
}

void ScannerCodes::dispatch(const Hooked& event) {
    if (!m_judged.empty())
        m_judged.back().behind.push_back(event);
    else if (mustSettle(event))
        openSettleGate(false).behind.push_back(event);
    else
        send(event);
}

void ScannerCodes::send(const Hooked& event) {
    if (event.isMouse) {
        sendMouse(event);
        return;
    }
    if (!event.key.isDown() && !event.key.isUp())
        return;
    SentEvents::Event sent = SentEvents::Event::of(event.key);
    sent.sentAt = Clock::now();
    m_sent.sent(sent);
    const int vk = static_cast<int>(event.key.vkCode);
    if (!(event.key.isDown() ? KeyboardUtil::DownKey(vk) : KeyboardUtil::UpKey(vk))) {
        m_sent.notSent();
        return;
    }
    m_keySent = true;
    m_lastKeySentAt = sent.sentAt;
}

void ScannerCodes::sendMouse(const Hooked& event) {
    const ClickPairs::Button button = ClickPairs::of(event.mouse);
    const auto now = Clock::now();
    const long long waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - event.takenAt).count();
    if (button.index >= 0 && !button.down) {
        // A release goes the way of its press, however long it waited.
        if (m_clicks.pressDropped(button.index)) {
            m_clicks.released(button.index);
            qWarning("scanner: a mouse button's release was dropped with its press");
            return;
        }
    } else if (waited > kMouseFreshMs) {
        if (button.index >= 0) {
            m_clicks.dropped(button.index);
            qWarning("scanner: a mouse press that waited %lld ms was dropped, with its release", waited);
        } else if (event.mouse.message != platform::mousemsg::Move) {
            qWarning("scanner: a mouse wheel turn that waited %lld ms was dropped", waited);
        }
        return;
    }
    SentEvents::Event sent = SentEvents::Event::of(event.mouse);
    sent.sentAt = now;
    m_sent.sent(sent);
    if (platform::input().sendMouseEvent(event.mouse, platform::kSyntheticKeyMarker)) {
        if (button.index < 0)
            return;
        if (button.down)
            m_clicks.sent(button.index);
        else
            m_clicks.released(button.index);
        return;
    }
    m_sent.notSent();
    if (button.index < 0)
        return;
    if (button.down) {
        m_clicks.dropped(button.index);
        qWarning("scanner: the system refused a mouse press sent again; it is dropped with its release");
    } else {
        m_clicks.released(button.index);
        qWarning("scanner: the system refused a mouse button's release sent again");
    }
}

bool ScannerCodes::eventsInFlight() {
    m_lost.clear();
    const bool waiting = m_sent.waiting(Clock::now(), &m_lost);
    settleLost(m_lost);
    return waiting;
}

void ScannerCodes::cameBack(const SentEvents::Event& event) {
    m_lost.clear();
    m_sent.cameBack(event, &m_lost);
    settleLost(m_lost);
}

void ScannerCodes::settleLost(const std::vector<SentEvents::Event>& lost) {
    if (lost.empty())
        return;
    qWarning("scanner: %d events sent into the input stream did not come back through the hook "
             "(another program's hook took them)",
             int(lost.size()));
    for (const SentEvents::Event& event : lost) {
        if (!event.isMouse)
            continue;
        MouseEvent mouse;
        mouse.message = event.code;
        const ClickPairs::Button button = ClickPairs::of(mouse);
        if (button.down)
            m_clicks.lost(button.index); // its release goes with it, unless it went already
    }
}

void ScannerCodes::forgetInFlight() {
    m_sent.clear();
}

void ScannerCodes::giveBackAfterStop() {
    // Every finished burst still waiting gets its verdict from the worker (none once it ended).
    const auto deadline = Clock::now() + std::chrono::milliseconds(kStopVerdictWaitMs);
    for (;;) {
        applyVerdictsNow();
        if (m_judged.empty())
            break;
        std::unique_lock<std::mutex> lock(m_waitMutex);
        if (!m_verdictsReady.wait_until(lock, deadline, [this] { return m_stop || !m_verdicts.empty(); }) ||
            m_verdicts.empty())
            break;
    }
    // Nothing is kept for a later hook, and nothing waits for a window to draw: the hook is gone.
    m_stopping = true;
    // A burst the worker did not judge in time loses its keys (a code is still handed on when it
    // is judged, and never typed); its mouse events and what came behind it go on.
    while (!m_judged.empty()) {
        Judged burst = std::move(m_judged.front());
        m_judged.pop_front();
        if (burst.run.size() > 0)
            qWarning("scanner: a burst still being judged when the hook was removed was dropped");
        burst.isCode = true;
        finish(burst);
    }
    HookedList events;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        events = takeHeldLocked();
    }
    dispatch(events);
    m_stopping = false;
}

QString ScannerCodes::toText(const KeyEventList& keys) {
    QString text;
    text.reserve(int(keys.size())); // one allocation, however long the burst
    for (const KeyEvent& key : keys) {
        if (isTypedDigit(key))
            text.append(QChar(static_cast<char16_t>(key.vkCode)));
    }
    return text;
}

QString ScannerCodes::toText(const HookedList& run) {
    QString text;
    text.reserve(int(run.size())); // one allocation, however long the burst
    for (const Hooked& event : run) {
        if (!event.isMouse && isTypedDigit(event.key))
            text.append(QChar(static_cast<char16_t>(event.key.vkCode)));
    }
    return text;
}

void ScannerCodes::wake() {
    bool wasArmed;
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_lastHeldAt = Clock::now();
        wasArmed = m_armed;
        m_armed = true;
    }
    if (!wasArmed)
        m_waitCondition.notify_one(); // an armed worker wakes at its deadline and looks again
}

void ScannerCodes::storeVerdicts(std::vector<Verdict>& verdicts, std::unique_lock<std::mutex>& lock) {
    m_verdicts.insert(m_verdicts.end(), verdicts.begin(), verdicts.end());
    m_verdictCount.store(int(m_verdicts.size()), std::memory_order_release);
    verdicts.clear();
    m_verdictsReady.notify_all();
    lock.unlock();
    if (m_post)
        m_post([this] { applyVerdicts(); });
    lock.lock();
}

void ScannerCodes::run() {
    std::vector<Burst> bursts;
    bursts.reserve(kBurstCapacity);
    std::vector<Verdict> verdicts;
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
                verdicts.push_back(Verdict{burst.id, isCode});
                if (isCode && m_codeHandler)
                    m_codeHandler(std::move(burst.digits));
            }
            bursts.clear();
            lock.lock();
            storeVerdicts(verdicts, lock);
            continue;
        }
        auto now = Clock::now();
        // Mouse events waiting for a window to draw the keys before them go on when it had time.
        auto wakeAt = Clock::time_point::max();
        for (auto settle = m_toSettle.begin(); settle != m_toSettle.end();) {
            if (settle->due <= now) {
                verdicts.push_back(Verdict{settle->id, false});
                settle = m_toSettle.erase(settle);
            } else {
                wakeAt = std::min(wakeAt, settle->due);
                ++settle;
            }
        }
        if (!verdicts.empty()) {
            storeVerdicts(verdicts, lock);
            continue;
        }
        if (m_armed) {
            const auto deadline = m_lastHeldAt + std::chrono::milliseconds(holdTime());
            if (now >= deadline) {
                // Silent for the whole delay since the latest held digit (with a mouse event
                // waiting among them, for longer than a scanner's pace): what is held was typing.
                m_armed = false;
                lock.unlock();
                if (m_post)
                    m_post([this] { replayHeldIfSilent(); });
                lock.lock();
                continue;
            }
            // Short naps while digits are held: a finished burst is found without a wake-up.
            wakeAt = std::min(wakeAt, std::min(deadline, now + std::chrono::milliseconds(kHandOffSliceMs)));
        }
        if (wakeAt == Clock::time_point::max())
            m_waitCondition.wait(lock);
        else
            m_waitCondition.wait_until(lock, wakeAt);
    }
}
