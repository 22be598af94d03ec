#include "Sender.h"

#include "KeyboardUtil.h"
#include "platform/Input.h"

#include <QtGlobal>

#include <algorithm>

void Sender::send(const HookedEvent& event) {
    if (event.isMouse)
        sendMouse(event);
    else
        sendKey(event.key);
}

void Sender::sendKey(const KeyEvent& key) {
    if (!key.isDown() && !key.isUp())
        return;
    SentEvents::Event sent = SentEvents::Event::of(key);
    sent.sentAt = Clock::now();
    m_sent.sent(sent);
    const int vk = static_cast<int>(key.vkCode);
    if (!(key.isDown() ? KeyboardUtil::DownKey(vk) : KeyboardUtil::UpKey(vk))) {
        m_sent.notSent();
        return;
    }
    m_keySent = true;
    m_lastKeySentAt = Clock::now(); // the window may have it from here on
}

bool Sender::sendNow(const MouseEvent& event) {
    SentEvents::Event sent = SentEvents::Event::of(event);
    sent.sentAt = Clock::now();
    m_sent.sent(sent);
    if (platform::input().sendMouseEvent(event, platform::kSyntheticKeyMarker))
        return true;
    m_sent.notSent();
    return false;
}

void Sender::sendMouse(const HookedEvent& event) {
    MouseEvent move;
    if (event.isButtonOrWheel() && m_moves.takeBefore(event.seq, &move))
        sendNow(move);
    const ClickPairs::Button button = ClickPairs::of(event.mouse);
    if (button.index >= 0 && !button.down) {
        // A release goes the way of its press, however long it waited.
        if (dropsRelease(button))
            return;
    } else if (staleAtStop(event)) {
        const long long waited = waitedAtStop(event);
        if (button.index >= 0) {
            m_clicks.dropped(button.index);
            qInfo("scanner: a mouse press held %lld ms when everything held had to go was dropped, with its "
                  "release",
                  waited);
        } else {
            qInfo("scanner: a mouse wheel turn held %lld ms when everything held had to go was dropped",
                  waited);
        }
        return;
    }
    const bool went = sendNow(event.mouse);
    if (button.index >= 0)
        keepBooks(button, event.mouse, went);
    if (went)
        followHand(event);
}

void Sender::keepBooks(const ClickPairs::Button& button, const MouseEvent& mouse, bool went) {
    if (!button.down) {
        if (went) {
            m_clicks.released(button.index, true);
        } else {
            m_clicks.owe(mouse);
            qCritical("scanner: the system refused a mouse button's release sent again; it is sent again "
                      "until it goes");
        }
    } else if (went) {
        m_clicks.sent(button.index);
        m_spacing.went(button.index, mouse, Clock::now());
    } else {
        m_clicks.dropped(button.index);
        qCritical("scanner: the system refused a mouse press sent again; it is dropped with its release");
    }
}

void Sender::passed(const MouseEvent& mouse) {
    const ClickPairs::Button button = ClickPairs::of(mouse);
    if (button.index < 0)
        return;
    if (button.down) {
        m_clicks.passed(button.index);
        m_spacing.went(button.index, mouse, Clock::now());
    } else
        m_clicks.released(button.index, true);
}

void Sender::taken(const ClickPairs::Button& button) {
    if (button.index >= 0 && button.down)
        m_clicks.taken(button.index);
}

bool Sender::dropsRelease(const ClickPairs::Button& button) {
    if (button.index < 0 || button.down || !m_clicks.pressDropped(button.index))
        return false;
    m_clicks.released(button.index, false);
    qInfo("scanner: a mouse button's release was dropped with its press");
    return true;
}

bool Sender::inFlight(Clock::time_point now) {
    m_scratch.clear();
    const bool waiting = m_sent.waiting(now, &m_scratch);
    if (!m_scratch.empty())
        qInfo("scanner: %d events sent into the input stream did not come back through the hook in "
              "time; they no longer hold later events back",
              int(m_scratch.size()));
    return waiting;
}

bool Sender::mouseInFlight(Clock::time_point now) {
    return inFlight(now) && m_sent.mouseWaiting();
}

bool Sender::mustFollowSent(const HookedEvent& event, Clock::time_point now) {
    if (inFlight(now))
        return true;
    const ClickPairs::Button button = ClickPairs::of(event.mouse);
    if (!event.isMouse || button.index < 0 || button.down || !m_clicks.pressSent(button.index))
        return false;
    MouseEvent press = event.mouse;
    press.message = event.mouse.message - 1; // every button's press comes right before its release
    return m_sent.holds(SentEvents::Event::of(press));
}

void Sender::cameBack(const SentEvents::Event& event) {
    m_scratch.clear();
    m_sent.cameBack(event, &m_scratch);
    if (m_scratch.empty())
        return;
    qCritical("scanner: %d events sent into the input stream were taken on their way (another program's "
              "hook)",
              int(m_scratch.size()));
    for (const SentEvents::Event& lost : m_scratch) {
        if (!lost.isMouse)
            continue;
        MouseEvent mouse;
        mouse.message = lost.code;
        const ClickPairs::Button button = ClickPairs::of(mouse);
        if (button.down)
            m_clicks.lost(button.index); // its release goes with it, unless it went already
    }
}

bool Sender::mustWait(const HookedEvent& event, Clock::time_point now) const {
    return event.isButtonOrWheel() && now < goesAt(event);
}

Sender::Clock::time_point Sender::goesAt(const HookedEvent& event) const {
    Clock::time_point at = Clock::time_point::min();
    const Stopping stop = m_stopping.load();
    if (stop == Stopping::Gone)
        return at;
    if (m_keySent && stop == Stopping::Running)
        at = m_lastKeySentAt + std::chrono::milliseconds(kSettleMs);
    const ClickPairs::Button button = ClickPairs::of(event.mouse);
    // A press dropped at the stop waits for no gap: it and what came behind it go on at once.
    if (button.index >= 0 && button.down && !staleAtStop(event))
        at = std::max(at, m_spacing.goesAt(button.index, event.mouse));
    return at;
}

long long Sender::waitedAtStop(const HookedEvent& event) const {
    // One taken after the stop had not waited.
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_stoppedAt - event.takenAt).count();
}

bool Sender::staleAtStop(const HookedEvent& event) const {
    if (!stopping() || !event.isButtonOrWheel())
        return false;
    const ClickPairs::Button button = ClickPairs::of(event.mouse);
    if (button.index >= 0 && !button.down)
        return false; // a release goes the way of its press
    return waitedAtStop(event) > kMouseFreshMs;
}

void Sender::setStopping(Stopping stopping) {
    if (stopping != Stopping::Running && m_stopping.load() == Stopping::Running)
        m_stoppedAt = Clock::now();
    m_stopping = stopping;
}

void Sender::restoreStopping(Stopping set, Stopping was) {
    m_stopping.compare_exchange_strong(set, was);
}

void Sender::payOwed() {
    if (!m_clicks.anyOwed())
        return;
    const auto now = Clock::now();
    inFlight(now); // what can no longer come back is given up first
    m_clicks.payOwed([this](const MouseEvent& release) {
        MouseEvent press = release;
        press.message = release.message - 1; // every button's press comes right before its release
        // The system has the press once it came back through the hook; then a button it has up was
        // released by the hand, unseen, and the windows got that release: one sent now would
        // follow the hand's own click.
        if (!m_sent.holds(SentEvents::Event::of(press)) &&
            platform::input().buttonState(release) == platform::ButtonState::Up) {
            qInfo("scanner: a mouse button's release the system had refused is given up: the system has "
                  "the button up, the hand released it");
            return true;
        }
        if (!sendNow(release))
            return false;
        qInfo("scanner: a mouse button's release the system had refused went");
        return true;
    });
}

void Sender::followHand(const HookedEvent& event) {
    MouseEvent move;
    if (!event.isButtonOrWheel() || !m_moves.takeAhead(event.seq, &move))
        return;
    // Sent at its own point, it took the pointer back there.
    if (move.x != event.mouse.x || move.y != event.mouse.y)
        sendNow(move);
}

void Sender::sendMoves() {
    MouseEvent move;
    if (m_moves.takeAll(&move))
        sendNow(move);
}
