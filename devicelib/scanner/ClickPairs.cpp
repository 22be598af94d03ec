#include "ClickPairs.h"

#include <algorithm>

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

void ClickPairs::setFate(int button, Fate fate) {
    if (valid(button))
        m_fates[std::size_t(button)] = fate;
}

void ClickPairs::reached(int button, Fate fate) {
    if (!valid(button))
        return;
    m_fates[std::size_t(button)] = fate;
    m_owes[std::size_t(button)] = false; // the window has the button's state from this one
}

void ClickPairs::lost(int button) {
    if (valid(button) && m_fates[std::size_t(button)] == Fate::Sent)
        m_fates[std::size_t(button)] = Fate::Dropped;
}

bool ClickPairs::pressDropped(int button) const {
    return valid(button) && m_fates[std::size_t(button)] == Fate::Dropped;
}

bool ClickPairs::pressSent(int button) const {
    return valid(button) && m_fates[std::size_t(button)] == Fate::Sent;
}

void ClickPairs::released(int button, bool reachedWindow) {
    if (reachedWindow)
        reached(button, Fate::None);
    else
        setFate(button, Fate::None);
}

void ClickPairs::owe(const platform::MouseHookEvent& release) {
    const Button button = of(release);
    if (button.index < 0 || button.down)
        return;
    setFate(button.index, Fate::None);
    m_owes[std::size_t(button.index)] = true;
    m_owed[std::size_t(button.index)] = release;
}

bool ClickPairs::anyOwed() const {
    return std::any_of(m_owes.begin(), m_owes.end(), [](bool owed) { return owed; });
}

void ClickPairs::payOwed(const std::function<bool(const platform::MouseHookEvent&)>& send) {
    for (std::size_t button = 0; button < m_owes.size(); ++button) {
        if (m_owes[button] && send(m_owed[button]))
            m_owes[button] = false;
    }
}
