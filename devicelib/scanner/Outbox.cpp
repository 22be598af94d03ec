#include "Outbox.h"

#include "Sender.h"

#include <QtGlobal>

#include <algorithm>

bool Outbox::hasMouse() const {
    const auto isMouse = [](const HookedEvent& event) { return event.isButtonOrWheel(); };
    return std::any_of(m_stages.begin(), m_stages.end(), [&](const Stage& stage) {
        return std::any_of(stage.run.begin(), stage.run.end(), isMouse) ||
               std::any_of(stage.behind.begin(), stage.behind.end(), isMouse);
    });
}

Outbox::Clock::time_point Outbox::oldestMouseAt() const {
    Clock::time_point oldest = Clock::time_point::max();
    const auto look = [&oldest](const HookedList& events) {
        for (const HookedEvent& event : events) {
            if (event.isButtonOrWheel())
                oldest = std::min(oldest, event.takenAt);
        }
    };
    for (const Stage& stage : m_stages) {
        look(stage.run);
        look(stage.behind);
    }
    return oldest;
}

bool Outbox::waitsForVerdict() const {
    return std::any_of(m_stages.begin(), m_stages.end(),
                       [](const Stage& stage) { return !stage.isGate && !stage.decided; });
}

void Outbox::put(const HookedEvent& event) {
    if (!m_stages.empty())
        m_stages.back().behind.push_back(event);
    else if (m_sender.mustWait(event, Clock::now()))
        openGate(event, false).behind.push_back(event);
    else
        m_sender.send(event);
}

void Outbox::put(HookedList& events) {
    for (const HookedEvent& event : events)
        put(event);
    events.clear();
}

std::uint64_t Outbox::addBurst(HookedList run) {
    Stage burst;
    burst.id = m_nextId++;
    burst.run = std::move(run);
    m_stages.push_back(std::move(burst));
    return m_stages.back().id;
}

void Outbox::decide(std::uint64_t id, bool isCode) {
    for (Stage& stage : m_stages) {
        if (stage.id == id && !stage.decided) { // one given up at a stop stays given up
            stage.decided = true;
            stage.isCode = isCode;
            return;
        }
    }
}

void Outbox::pump(Clock::time_point now) {
    while (!m_stages.empty()) {
        const Stage& head = m_stages.front();
        if (head.isGate ? head.opensAt > now : !head.decided)
            return;
        Stage stage = std::move(m_stages.front());
        m_stages.pop_front();
        finish(stage);
    }
}

Outbox::Clock::time_point Outbox::nextOpening() const {
    if (m_stages.empty() || !m_stages.front().isGate)
        return Clock::time_point::max();
    return m_stages.front().opensAt;
}

void Outbox::flushAll() {
    for (Stage& stage : m_stages) {
        if (!stage.isGate && !stage.decided) {
            if (!stage.run.empty())
                qCritical("scanner: a burst still being judged when everything held had to go was dropped");
            stage.decided = true;
            stage.isCode = true;
        }
    }
    // A gate at the head opens when the sender lets its first event go under the stop (nothing
    // waits for a window to draw any more).
    if (!m_stages.empty() && m_stages.front().isGate && !m_stages.front().behind.empty())
        m_stages.front().opensAt = m_sender.goesAt(m_stages.front().behind.front());
    pump(Clock::now());
}

void Outbox::finish(Stage& stage) {
    // The scanned keys of a code never reach the foreground program; the mouse events among them do.
    HookedList events;
    events.reserve(stage.run.size() + stage.behind.size());
    for (const HookedEvent& event : stage.run) {
        if (!stage.isCode || event.isMouse)
            events.push_back(event);
    }
    events.insert(events.end(), stage.behind.begin(), stage.behind.end());
    flush(events);
}

void Outbox::flush(HookedList& events) {
    const auto now = Clock::now();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (m_sender.mustWait(events[i], now)) {
            // The rest waits, ahead of everything still queued, until the event may go.
            Stage& gate = openGate(events[i], true);
            gate.behind.assign(events.begin() + std::ptrdiff_t(i), events.end());
            return;
        }
        m_sender.send(events[i]);
    }
}

Outbox::Stage& Outbox::openGate(const HookedEvent& first, bool atHead) {
    Stage gate;
    gate.id = m_nextId++;
    gate.isGate = true;
    gate.opensAt = m_sender.goesAt(first);
    if (atHead) {
        m_stages.push_front(std::move(gate));
        return m_stages.front();
    }
    m_stages.push_back(std::move(gate));
    return m_stages.back();
}
