#include "ClickPairs.h"

ClickPairs::Button ClickPairs::of(const platform::MouseHookEvent& event) {
    namespace msg = platform::mousemsg;
    Button button;
    switch (event.message) {
    case msg::LeftButtonDown:
    case msg::LeftButtonUp:
        button.index = 0;
        break;
    case msg::RightButtonDown:
    case msg::RightButtonUp:
        button.index = 1;
        break;
    case msg::MiddleButtonDown:
    case msg::MiddleButtonUp:
        button.index = 2;
        break;
    case msg::XButtonDown:
    case msg::XButtonUp:
        // The high word names the X button: 1 the first, 2 the second.
        button.index = (event.mouseData >> 16) == 2 ? 4 : 3;
        break;
    default:
        return button;
    }
    button.down = event.message == msg::LeftButtonDown || event.message == msg::RightButtonDown ||
                  event.message == msg::MiddleButtonDown || event.message == msg::XButtonDown;
    return button;
}

void ClickPairs::set(int button, Fate fate) {
    if (button >= 0 && button < kButtons)
        m_fates[std::size_t(button)] = fate;
}

void ClickPairs::lost(int button) {
    if (button >= 0 && button < kButtons && m_fates[std::size_t(button)] == Fate::Sent)
        m_fates[std::size_t(button)] = Fate::Dropped;
}

bool ClickPairs::pressDropped(int button) const {
    return button >= 0 && button < kButtons && m_fates[std::size_t(button)] == Fate::Dropped;
}

bool ClickPairs::pressSent(int button) const {
    return button >= 0 && button < kButtons && m_fates[std::size_t(button)] == Fate::Sent;
}

void ClickPairs::owe(const platform::MouseHookEvent& release) {
    const Button button = of(release);
    if (button.index < 0 || button.down)
        return;
    set(button.index, Fate::ReleaseOwed);
    m_owed[std::size_t(button.index)] = release;
}

bool ClickPairs::anyOwed() const {
    for (Fate fate : m_fates) {
        if (fate == Fate::ReleaseOwed)
            return true;
    }
    return false;
}

void ClickPairs::payOwed(const std::function<bool(const platform::MouseHookEvent&)>& send) {
    for (std::size_t button = 0; button < m_fates.size(); ++button) {
        if (m_fates[button] == Fate::ReleaseOwed && send(m_owed[button]))
            m_fates[button] = Fate::None;
    }
}
