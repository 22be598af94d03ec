#include "SentEvents.h"

#include "platform/MouseHookSource.h"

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

void SentEvents::sent(const Event& event) {
    m_events.push_back(event);
    if (event.isMouse)
        ++m_mouse;
}

void SentEvents::notSent() {
    if (m_events.empty())
        return;
    if (m_events.back().isMouse)
        --m_mouse;
    m_events.pop_back();
}

void SentEvents::popFront() {
    if (m_events.front().isMouse)
        --m_mouse;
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
        if (lost && !m_events.front().isMove())
            lost->push_back(m_events.front());
        popFront();
    }
    popFront();
    return true;
}

bool SentEvents::waiting(Clock::time_point now, std::vector<Event>* lost) {
    if (m_events.empty())
        return false;
    if (now - m_events.front().sentAt <= std::chrono::milliseconds(kExpiryMs))
        return true;
    if (lost) {
        for (const Event& event : m_events) {
            if (!event.isMove())
                lost->push_back(event);
        }
    }
    clear();
    return false;
}

void SentEvents::clear() {
    m_events.clear();
    m_mouse = 0;
}
