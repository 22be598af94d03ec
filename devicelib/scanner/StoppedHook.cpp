#include "StoppedHook.h"

#include "ScannerCodes.h"

#include <QtGlobal>

StoppedHook::StoppedHook(ScannerCodes& codes) : m_codes(codes) {}

void StoppedHook::begin(bool seesMouse) {
    m_seesMouse = seesMouse;
    m_deadline = Clock::now() + std::chrono::milliseconds(kVerdictWaitMs);
    m_phase = Phase::GivingBack;
    lookAgain();
}

void StoppedHook::ticked() {
    switch (m_phase.load()) {
    case Phase::GivingBack:
        lookAgain();
        break;
    case Phase::Finishing:
        finishWhenSent();
        break;
    case Phase::Watching:
        keepWatching();
        break;
    case Phase::Running:
        break;
    }
}

void StoppedHook::lookAgain() {
    if (m_codes.awaitsVerdicts() && Clock::now() < m_deadline) {
        m_codes.tickAt(m_deadline); // a verdict brings a tick sooner
        return;
    }
    m_codes.stop();
    if (!m_seesMouse)
        forgetOwed();
    m_phase = Phase::Finishing;
    finishWhenSent();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_givenBack = true;
    }
    m_givenBackChanged.notify_all();
}

void StoppedHook::finishWhenSent() {
    if (m_codes.stillSends())
        return; // the tick at the press's time sends it
    // Before the phase, so that needsWatch() never misses what is owed.
    m_owes = m_codes.sender().owesReleases();
    m_phase = Phase::Watching;
    keepWatching();
}

void StoppedHook::keepWatching() {
    const bool owes = m_codes.sender().owesReleases();
    m_owes = owes;
    if (owes) // the worker's tick tries them again
        m_codes.tickAt(Clock::now() + std::chrono::milliseconds(Sender::kRetryMs));
}

bool StoppedHook::key(const KeyEvent& event) {
    if (m_phase.load() == Phase::Finishing) {
        const bool swallowed = m_codes.input(event).intercept;
        finishWhenSent();
        return swallowed;
    }
    if (event.dwExtraInfo != 0)
        m_codes.sender().cameBack(SentEvents::Event::of(event));
    return false;
}

bool StoppedHook::mouse(const MouseEvent& event) {
    if (m_phase.load() == Phase::Finishing) {
        const bool swallowed = m_codes.inputMouse(event);
        finishWhenSent();
        return swallowed;
    }
    const bool isMove = event.message == platform::mousemsg::Move;
    if (!isMove && !platform::mousemsg::isButtonOrWheel(event.message))
        return false;
    Sender& sender = m_codes.sender();
    if (event.dwExtraInfo == platform::kSyntheticKeyMarker) {
        sender.cameBack(SentEvents::Event::of(event));
    } else if (!isMove) {
        sender.passed(event); // the window has the button's state from the hand
        m_owes = sender.owesReleases();
    }
    return false;
}

void StoppedHook::forgetOwed() {
    Sender& sender = m_codes.sender();
    if (sender.owesReleases())
        qCritical("scanner: no hook sees the mouse: the mouse button releases the system refused are "
                  "given up");
    sender.forgetOwed();
    m_owes = false;
}

void StoppedHook::expectGiveBack() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_givenBack = false;
}

bool StoppedHook::waitGivenBack(Clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_givenBackChanged.wait_until(lock, deadline, [this] { return m_givenBack; });
}

void StoppedHook::resume() {
    m_phase = Phase::Running;
    m_codes.resume();
}

void StoppedHook::giveBackNow() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kVerdictWaitMs);
    while (m_codes.awaitsVerdicts() && m_codes.waitForVerdict(deadline)) {
    }
    m_codes.giveBackAll();
    forgetOwed();
    m_phase = Phase::Running;
}
