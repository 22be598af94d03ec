#include "HeldRun.h"

namespace {
// Room for a long scanner burst (code, key-ups, Enter and a few clicks) without growing while keys
// arrive.
constexpr std::size_t kHeldCapacity = 256;

// The typed digits of a list, each entry's key given by keyOf (null: not a key).
template <class List, class KeyOf> QString digits(const List& list, KeyOf keyOf) {
    QString text;
    text.reserve(int(list.size())); // one allocation, however long the burst
    for (const auto& entry : list) {
        const KeyEvent* key = keyOf(entry);
        if (key && key->message == platform::keymsg::KeyDown && HeldRun::isDigit(key->vkCode))
            text.append(QChar(static_cast<char16_t>(key->vkCode)));
    }
    return text;
}
} // namespace

HeldRun::HeldRun() {
    m_events.reserve(kHeldCapacity);
    m_spare.reserve(kHeldCapacity);
}

void HeldRun::append(const HookedEvent& event, Clock::time_point heldAt) {
    if (m_events.empty()) {
        m_startTime = event.key.time;
        m_mouse = 0;
    }
    m_events.push_back(event);
    if (event.isMouse) {
        if (m_mouse++ == 0)
            m_firstMouseAt = event.takenAt;
    } else
        m_lastKeyAt = heldAt;
}

bool HeldRun::outlasts(std::uint32_t time, long maxMs) const {
    return !m_events.empty() && static_cast<std::int32_t>(time - m_startTime) > maxMs;
}

HookedList HeldRun::take() {
    HookedList events;
    events.swap(m_events);
    m_events.swap(m_spare);
    if (m_events.capacity() < kHeldCapacity)
        m_events.reserve(kHeldCapacity);
    m_mouse = 0;
    return events;
}

void HeldRun::recycle(HookedList& events) {
    events.clear();
    if (events.capacity() > m_spare.capacity())
        m_spare.swap(events);
}

QString HeldRun::digitsOf(const HookedList& events) {
    return digits(events, [](const HookedEvent& event) { return event.isMouse ? nullptr : &event.key; });
}

QString HeldRun::digitsOf(const KeyEventList& keys) {
    return digits(keys, [](const KeyEvent& key) { return &key; });
}
