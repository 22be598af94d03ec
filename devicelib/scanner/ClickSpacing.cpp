#include "ClickSpacing.h"

#include "platform/Input.h"

#include <algorithm>
#include <cstdint>

void ClickSpacing::went(int button, const platform::MouseHookEvent& press, Clock::time_point at) {
    if (button < 0 || button >= kButtons)
        return;
    m_last[std::size_t(button)] = Press{true, press.time, at};
}

ClickSpacing::Clock::time_point ClickSpacing::goesAt(int button,
                                                     const platform::MouseHookEvent& press) const {
    if (button < 0 || button >= kButtons || !m_last[std::size_t(button)].known)
        return Clock::time_point::min();
    const Press& last = m_last[std::size_t(button)];
    const int doubleClickMs = platform::input().doubleClickTimeMs();
    // Time stamps wrap: their difference is what counts.
    const std::int32_t handGap = static_cast<std::int32_t>(press.time - last.time);
    if (handGap < doubleClickMs)
        return Clock::time_point::min(); // the hand's own double click, or its stamps say nothing
    // Never more than the hand's own gap: a wait that outlasted it would be added to every
    // later press of a steady pace.
    const long gap = std::min<long>(handGap, doubleClickMs + kMarginMs);
    return last.wentAt + std::chrono::milliseconds(gap);
}
