// Timed key streams for the scanner tests, written as short scripts, and the keys a window
// received written back the same way.
//
// Script: a key character, optionally followed by 'v' (key-down only) or '^' (key-up only);
// without a suffix the key is pressed (down, and up 1 ms later). '0'-'9' are the top-row digits,
// 'A'-'Z' letters, '#' Enter, 'n' followed by a digit a keypad digit. The mouse, at one point of
// the screen (kMouseX, kMouseY): '@' the left button and '&' the right one (pressed, or with a
// suffix down or up only), '%' a turn of the wheel, '~' a move. "+N" lets N ms pass. Each event after the
// first comes `step` ms after the previous one. A space ends a pause.
#pragma once

#include "platform/KeyboardHookSource.h"
#include "platform/MouseHookSource.h"

#include <QString>

#include <vector>

namespace keyscript {

constexpr int kMouseX = 300;
constexpr int kMouseY = 200;

// One event of a script: a key, or a mouse event.
struct Step {
    bool isMouse = false;
    platform::KeyboardHookEvent key;
    platform::MouseHookEvent mouse;
};

std::vector<Step> parseSteps(const QString& script, std::uint32_t startTime = 1000, std::uint32_t step = 3);
// The keys of a script without mouse events.
std::vector<platform::KeyboardHookEvent> parse(const QString& script, std::uint32_t startTime = 1000,
                                               std::uint32_t step = 3);
// Events in the script form; a press is a down directly followed by its up.
QString render(const std::vector<Step>& events);
QString render(const std::vector<platform::KeyboardHookEvent>& events);
// True when every event carries the program's synthetic marker.
bool allSynthetic(const std::vector<platform::KeyboardHookEvent>& events);

} // namespace keyscript
