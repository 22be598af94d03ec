#pragma once

#include "kvdevicelib_global.h"

#include "platform/MouseHookSource.h"

#include <array>
#include <chrono>

// Keeps the hand's gap between two presses of a button as the window sees it. A window tells a
// double click by when it takes each press, not by when the hand made it: a press the hook held
// goes late, and the hand's next press of that button could then reach the window within the
// double-click time although the hand made the two further apart (two clicks 700 ms apart, the
// first held 400 ms behind a digit, opened what only a double click opens). Such a press waits
// until the double-click time passed since the one before went, or the hand's own gap when that is
// shorter than the double-click time and the margin: presses the hand makes at a steady pace just
// over the double-click time keep that pace (the wait grew by the margin at every click, and the
// clicks fell ever further behind the hand). Presses the hand made within the double-click time go
// as they come: that is the hand's own double click. Hook thread only.
class KVDEVICELIB_EXPORT ClickSpacing {
public:
    using Clock = std::chrono::steady_clock;

    // How much longer than the double-click time a press waits: the window takes each press a
    // little after it went, and not always the same time after.
    static constexpr long kMarginMs = 50;

    // A press of this button (a ClickPairs index) reached the window's input at `at`: passed as
    // it came, or sent again.
    void went(int button, const platform::MouseHookEvent& press, Clock::time_point at);
    // When this press may go so that the window sees the hand's gap; the smallest time point when
    // nothing keeps it.
    Clock::time_point goesAt(int button, const platform::MouseHookEvent& press) const;

private:
    struct Press {
        bool known = false;
        std::uint32_t time = 0; // the hand's time stamp
        Clock::time_point wentAt;
    };
    static constexpr int kButtons = 5;
    std::array<Press, kButtons> m_last{};
};
