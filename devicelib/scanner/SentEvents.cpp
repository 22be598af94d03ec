#include "SentEvents.h"

#include "platform/MouseHookSource.h"

#include <algorithm>

SentEvents::Event SentEvents::Event::of(const platform::KeyboardHookEvent& key) {
    Event event;
    event.down = key.isDown();
    event.code = key.vkCode;
    return event;
}

SentEvents::Event SentEvents::Event::of(const platform::MouseHookEvent& mouse) {
    Event event;
    event.isMouse = true;
    event.code = mouse.message;
    return event;
}

bool SentEvents::Event::sameAs(const Event& other) const {
    return isMouse == other.isMouse && code == other.code && (isMouse || down == other.down);
}

bool SentEvents::Event::isMove() const {
    return isMouse && code == platform::mousemsg::Move;
}

void SentEvents::count(const Event& event, int step) {
    if (event.unsure)
        return;
    m_sure += step;
    if (event.isMouse)
        m_sureMouse += step;
}

void SentEvents::sent(const Event& event) {
    m_events.push_back(event);
    count(event, 1);
}

void SentEvents::notSent() {
    if (m_events.empty())
        return;
    count(m_events.back(), -1);
    m_events.pop_back();
}

void SentEvents::popFront() {
    count(m_events.front(), -1);
    m_events.pop_front();
}

bool SentEvents::cameBack(const Event& event, std::vector<Event>* lost) {
    if (event.isMove()) {
        if (m_events.empty() || !m_events.front().isMove())
            return false;
        popFront();
        return true;
    }
    std::size_t at = 0;
    while (at < m_events.size() && !m_events[at].sameAs(event))
        ++at;
    if (at == m_events.size())
        return false; // another part of the program sent it
    for (std::size_t i = 0; i < at; ++i) {
        if (lost && !m_events.front().isMove() && !m_events.front().beforeNewHook)
            lost->push_back(m_events.front());
        popFront();
    }
    popFront();
    return true;
}

bool SentEvents::waiting(Clock::time_point now, std::vector<Event>* expired) {
    bool any = false;
    // They were sent in order: the expired ones are the oldest.
    while (!m_events.empty() && now - m_events.front().sentAt > std::chrono::milliseconds(kExpiryMs)) {
        if (expired && !m_events.front().isMove() && !m_events.front().beforeNewHook)
            expired->push_back(m_events.front());
        popFront();
        any = true;
    }
    if (any && m_sure > 0) {
        for (Event& event : m_events)
            event.unsure = true;
        m_sure = 0;
        m_sureMouse = 0;
    }
    return m_sure > 0;
}

bool SentEvents::holds(const Event& event) const {
    return std::any_of(m_events.begin(), m_events.end(),
                       [&event](const Event& sent) { return sent.sameAs(event); });
}

void SentEvents::hookReplaced() {
    for (Event& event : m_events) {
        event.unsure = true;
        event.beforeNewHook = true;
    }
    m_sure = 0;
    m_sureMouse = 0;
}
