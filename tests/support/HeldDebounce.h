#pragma once

// A button refuses a click that comes within UiTimings::buttonDebounceMs of the last one it
// accepted, and it reads the interval at every click. Two presses a test makes one after the other
// are as far apart as the first one's work takes (a save, a print, a request), which on a loaded
// machine under the sanitizers can outlast a test's short interval. So a test makes the accepted
// press first, then holds the interval long while it makes the presses that must be refused; the
// short interval is back once the holder goes. For tests that link the program's library.

#include "ui/UiTimings.h"

class HeldDebounce {
public:
    HeldDebounce() : m_saved(UiTimings::current()) {
        UiTimings held = m_saved;
        held.buttonDebounceMs = kHeldMs;
        UiTimings::set(held);
    }
    ~HeldDebounce() { UiTimings::set(m_saved); }
    HeldDebounce(const HeldDebounce&) = delete;
    HeldDebounce& operator=(const HeldDebounce&) = delete;

    // Longer than any test takes.
    static constexpr int kHeldMs = 600000;

private:
    const UiTimings m_saved;
};
