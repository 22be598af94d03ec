#include "ScannerCodes.h"

#include <algorithm>

namespace {
constexpr std::uint32_t kVkReturn = 0x0D;
} // namespace

ScannerCodes::ScannerCodes(HookPost post, CodeHandler codeHandler)
    : m_patterns(std::make_shared<const Patterns>()),
      m_judge(
          std::move(post), [this] { tick(); }, std::move(codeHandler), kDefaultDelayInputMs) {}

ScannerCodes::~ScannerCodes() {
    stopWorker();
}

void ScannerCodes::stopWorker() {
    m_judge.stop();
}

void ScannerCodes::setDelayInputTime(long ms) {
    m_judge.setSilence(ms);
}

long ScannerCodes::delayInputTime() const {
    return m_judge.silence();
}

void ScannerCodes::setDelayOutputTime(long ms) {
    m_delayOutput = ms;
}

long ScannerCodes::delayOutputTime() const {
    return m_delayOutput;
}

long ScannerCodes::mouseHoldLimitMs() const {
    return m_delayOutput + m_judge.silence() + kMouseHoldMarginMs;
}

void ScannerCodes::setPatterns(std::shared_ptr<const Patterns> patterns) {
    if (!patterns)
        patterns = std::make_shared<const Patterns>();
    std::lock_guard<std::mutex> lock(m_patternsMutex);
    m_patterns = std::move(patterns);
}

std::shared_ptr<const ScannerCodes::Patterns> ScannerCodes::patterns() {
    std::lock_guard<std::mutex> lock(m_patternsMutex);
    return m_patterns;
}

ScanResult ScannerCodes::input(const KeyEvent& event) {
    ScanResult result;
    if (event.dwExtraInfo != 0) {
        m_sender.cameBack(SentEvents::Event::of(event));
        return result; // synthetic keys, our own replays included, are never held
    }
    const HookedEvent hooked(event, m_nextSeq++);
    if (m_depth > 0) {
        m_nested.push_back(hooked); // decided in its turn, when the call it came in ends
        result.intercept = true;
        return result;
    }
    ++m_depth;
    result = decideKey(hooked);
    result.intercept = leave(hooked, result.intercept);
    return result;
}

bool ScannerCodes::inputMouse(const MouseEvent& event) {
    const bool isMove = event.message == platform::mousemsg::Move;
    if (!isMove && !platform::mousemsg::isButtonOrWheel(event.message))
        return false;
    const auto now = Clock::now();
    if (event.dwExtraInfo == platform::kSyntheticKeyMarker) {
        m_sender.cameBack(SentEvents::Event::of(event)); // one we sent again
        if (m_depth == 0 && !m_sender.moves().empty()) {
            ++m_depth; // the moves held behind it may go now
            drainNested();
        }
        return false;
    }
    // Every move of the system comes here: while nothing waits, it passes before anything else.
    if (isMove && m_depth == 0 && movePasses(event, now))
        return false;
    const HookedEvent hooked(event, now, m_nextSeq++);
    if (m_depth > 0) {
        m_nested.push_back(hooked); // decided in its turn, when the call it came in ends
        return true;
    }
    ++m_depth;
    return leave(hooked, isMove ? decideMove(hooked) : decideMouse(hooked));
}

bool ScannerCodes::leave(const HookedEvent& event, bool swallowed) {
    // Events that came while this call sent its own arrived after the event it was called for:
    // that one goes first, sent again when it was to pass.
    if (!m_nested.empty() && !swallowed) {
        m_outbox.put(event);
        swallowed = true;
    }
    drainNested();
    return swallowed;
}

void ScannerCodes::drainNested() {
    for (;;) {
        while (!m_nested.empty()) {
            const HookedEvent next = m_nested.front();
            m_nested.pop_front();
            bool taken;
            if (!next.isMouse)
                taken = decideKey(next).intercept;
            else
                taken = next.isMove() ? decideMove(next) : decideMouse(next);
            if (!taken)
                m_outbox.put(next); // it was to pass: it goes again, in its turn
        }
        const auto now = Clock::now();
        followMoves(now); // may send, and so bring more nested events
        if (m_nested.empty()) {
            askForTick(now);
            break;
        }
    }
    noteHeldMouse();
    --m_depth;
}

void ScannerCodes::noteHeldMouse() {
    Clock::time_point since = oldestHeldMouse();
    if (!m_sender.moves().empty())
        since = std::min(since, m_sender.moves().oldest());
    m_heldMouseSince.store(since.time_since_epoch().count(), std::memory_order_release);
}

bool ScannerCodes::holdsMouse() const {
    const Clock::time_point since{Clock::duration(m_heldMouseSince.load(std::memory_order_acquire))};
    return since != Clock::time_point::max() &&
           Clock::now() - since <= std::chrono::milliseconds(mouseHoldLimitMs());
}

void ScannerCodes::tick() {
    // The hook's thread runs its tasks between calls of the hook, never inside one (nor inside the
    // calls that Wine makes from within SendInput): a call is never under way here.
    if (m_depth > 0)
        return;
    ++m_depth;
    const auto now = Clock::now();
    catchUp(now);
    // Silent for the whole delay since the latest held key: what is held was typing.
    if (!m_run.empty() && now - m_run.lastKeyAt() >= std::chrono::milliseconds(m_judge.silence()))
        giveBack();
    drainNested();
}

void ScannerCodes::catchUp(Clock::time_point now) {
    m_sender.payOwed();
    applyVerdicts();
    m_outbox.pump(now);
    releaseOverdueMouse(now);
}

ScannerCodes::Clock::time_point ScannerCodes::oldestHeldMouse() const {
    Clock::time_point oldest = m_outbox.oldestMouseAt();
    if (m_run.hasMouse())
        oldest = std::min(oldest, m_run.firstMouseAt());
    return oldest;
}

bool ScannerCodes::mouseOverdue(Clock::time_point now) const {
    const Clock::time_point oldest = oldestHeldMouse();
    return oldest != Clock::time_point::max() && now - oldest > std::chrono::milliseconds(mouseHoldLimitMs());
}

void ScannerCodes::releaseOverdueMouse(Clock::time_point now) {
    if (!mouseOverdue(now))
        return;
    qCritical("scanner: a mouse event waited %lld ms, longer than any rule holds one; everything held "
              "goes now",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(now - oldestHeldMouse()).count()));
    // As at a stop with the hook left to send later: nothing waits for a window to draw, and a
    // press that waited too long goes no more, but a fresh press still keeps the hand's gap (it
    // never waits longer than that gap, so it ends within the limit). What came nested in this
    // call stays for its turn. A stop already under way stays as it is.
    const Sender::Stopping was = m_sender.stoppingMode();
    Sender::Stopping set = was == Sender::Stopping::Running ? Sender::Stopping::Stopped : was;
    m_sender.setStopping(set);
    m_outbox.flushAll();
    giveBack();
    m_sender.sendMoves();
    if (set != Sender::Stopping::Gone && mouseOverdue(Clock::now())) {
        // The gap still holds one past the limit (time stamps that do not follow the clock): it
        // goes too.
        set = Sender::Stopping::Gone;
        m_sender.setStopping(set);
        m_outbox.flushAll();
    }
    if (m_outbox.empty()) {
        m_sender.moves().forgetAhead();
        m_movesFree = false;
    } else {
        m_movesFree = true; // the pointer follows the hand while the press keeps its gap
    }
    m_sender.restoreStopping(set, was);
}

void ScannerCodes::applyVerdicts() {
    if (!m_judge.hasVerdicts())
        return;
    for (const BurstJudge::Verdict& verdict : m_judge.takeVerdicts())
        m_outbox.decide(verdict.id, verdict.isCode);
}

void ScannerCodes::giveBack() {
    HookedList events = m_run.take();
    m_outbox.put(events);
    m_run.recycle(events);
}

ScanResult ScannerCodes::decideKey(const HookedEvent& hooked) {
    const auto now = Clock::now();
    catchUp(now);
    const KeyEvent& event = hooked.key;
    ScanResult result;
    if (m_sender.stopping()) {
        // Stopped: no key is held any more, but none overtakes what still waits.
        if (!m_outbox.empty() || m_sender.inFlight(now)) {
            m_outbox.put(hooked);
            result.intercept = true;
        }
        return result;
    }

    const std::int32_t gap = static_cast<std::int32_t>(event.time - m_lastTime);
    m_lastTime = event.time;
    // A pause the worker has not acted on yet still ends the held run.
    if (!m_run.empty() && gap >= m_judge.silence())
        giveBack();

    if (HeldRun::isDigit(event.vkCode)) {
        m_run.append(hooked, now);
        if (m_run.outlasts(event.time, m_delayOutput))
            giveBack(); // too slow for a scanner: this key's synthetic copy passes in its place
        else
            m_judge.keyHeld(now);
        result.intercept = true;
        return result;
    }

    if (event.vkCode == kVkReturn && !m_run.empty()) {
        m_run.append(hooked, now);
        if (event.message == platform::keymsg::KeyUp) {
            HookedList burst = m_run.take();
            result.text = HeldRun::digitsOf(burst);
            result.finished = true;
            const std::uint64_t id = m_outbox.addBurst(std::move(burst));
            m_judge.judge(id, result.text, patterns());
        } else if (event.isDown()) {
            m_judge.keyHeld(now); // a scanner's Enter keeps its pace
        }
        result.intercept = true;
        return result;
    }

    // Any other key (or an Enter after a pause) ends a held run as typing; the key goes after it.
    if (!m_run.empty()) {
        giveBack();
        m_outbox.put(hooked);
        result.intercept = true;
    } else if (!m_outbox.empty() || m_sender.inFlight(now)) {
        m_outbox.put(hooked); // behind a burst being judged, or behind events still on their way
        result.intercept = true;
    }
    return result;
}

bool ScannerCodes::decideMouse(const HookedEvent& hooked) {
    const auto now = Clock::now();
    catchUp(now);
    m_sender.moves().buttonTaken(hooked.seq);
    const ClickPairs::Button button = ClickPairs::of(hooked.mouse);
    if (m_sender.dropsRelease(button))
        return true;
    if (m_run.empty() && m_outbox.empty() && m_sender.moves().empty() &&
        !m_sender.mustFollowSent(hooked, now) && !m_sender.mustWait(hooked, now)) {
        m_sender.passed(hooked.mouse);
        return false;
    }
    m_sender.taken(button);
    m_movesFree = false; // the moves after it follow it
    if (!m_run.empty())
        m_run.append(hooked, now); // at its place: the run goes on by its keys' own rules
    else
        m_outbox.put(hooked); // behind what waits or is on its way, or once it may go
    return true;
}

bool ScannerCodes::decideMove(const HookedEvent& hooked) {
    const auto now = Clock::now();
    catchUp(now);
    if (movePasses(hooked.mouse, now))
        return false;
    m_sender.moves().hold(hooked);
    return true;
}

bool ScannerCodes::movePasses(const MouseEvent& move, Clock::time_point now) {
    if (m_movesFree) {
        m_sender.moves().wentAhead(move); // ahead of the button that still waits
        return true;
    }
    return m_sender.moves().empty() && !mouseWaits(now);
}

bool ScannerCodes::mouseWaits(Clock::time_point now) {
    return m_run.hasMouse() || m_outbox.hasMouse() || m_sender.mouseInFlight(now);
}

void ScannerCodes::followMoves(Clock::time_point now) {
    const bool waits = mouseWaits(now);
    if (!m_sender.moves().empty()) {
        if (waits) {
            if (now - m_sender.moves().oldest() >= std::chrono::milliseconds(kMoveLagMs)) {
                // The pointer follows the hand while a click waits: from here on moves pass.
                m_sender.sendMoves();
                m_movesFree = true;
            }
            return;
        }
        m_sender.sendMoves();
    }
    if (!waits) {
        m_movesFree = false;
        m_sender.moves().forgetAhead();
    }
}

void ScannerCodes::askForTick(Clock::time_point now) {
    Clock::time_point due = m_outbox.nextOpening();
    if (!m_sender.moves().empty())
        due = std::min(due, m_sender.moves().oldest() + std::chrono::milliseconds(kMoveLagMs));
    if (m_sender.owesReleases())
        due = std::min(due, now + std::chrono::milliseconds(Sender::kRetryMs));
    const Clock::time_point heldMouse = oldestHeldMouse();
    if (heldMouse != Clock::time_point::max())
        due = std::min(due, heldMouse + std::chrono::milliseconds(mouseHoldLimitMs() + 1));
    if (due != Clock::time_point::max())
        tickAt(due);
}

void ScannerCodes::tickAt(Clock::time_point due) {
    // The worker keeps the earliest tick asked for until it ran.
    if (due < m_tickAsked || m_tickAsked <= Clock::now()) {
        m_judge.tickAt(due);
        m_tickAsked = due;
    }
}

void ScannerCodes::hookReplaced() {
    m_sender.hookReplaced();
}

bool ScannerCodes::awaitsVerdicts() {
    applyVerdicts();
    return m_outbox.waitsForVerdict();
}

void ScannerCodes::stop() {
    giveBackAtStop(Sender::Stopping::Stopped);
    if (!m_outbox.empty())
        askForTick(Clock::now()); // for the press that keeps its gap
}

void ScannerCodes::giveBackAll() {
    giveBackAtStop(Sender::Stopping::Gone);
    m_sender.setStopping(Sender::Stopping::Running);
}

void ScannerCodes::giveBackAtStop(Sender::Stopping how) {
    ++m_depth; // events that come while it is sent wait behind it
    applyVerdicts();
    // Nothing is kept for a later hook, and nothing waits for a window to draw.
    m_sender.setStopping(how);
    m_outbox.flushAll();
    giveBack();
    m_sender.sendMoves();
    // Nothing is held any more: what came meanwhile follows as it came.
    while (!m_nested.empty()) {
        const HookedEvent next = m_nested.front();
        m_nested.pop_front();
        m_outbox.put(next);
    }
    if (m_outbox.empty()) {
        m_sender.moves().forgetAhead();
        m_movesFree = false;
    } else {
        m_movesFree = true; // the pointer follows the hand while the press keeps its gap
    }
    m_sender.payOwed();
    noteHeldMouse();
    --m_depth;
}
