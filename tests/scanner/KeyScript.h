// Timed key streams for the scanner tests, written as short scripts, and the keys a window
// received written back the same way.
//
// Script: a key character, optionally followed by 'v' (key-down only) or '^' (key-up only);
// without a suffix the key is pressed (down, and up 1 ms later). '0'-'9' are the top-row digits,
// 'A'-'Z' letters, '#' Enter, 'n' followed by a digit a keypad digit. "+N" lets N ms pass. Each
// key event after the first comes `step` ms after the previous key. A space ends a pause.
#pragma once

#include "platform/KeyboardHookSource.h"

#include <QString>

#include <vector>

namespace keyscript {

std::vector<platform::KeyboardHookEvent> parse(const QString& script, std::uint32_t startTime = 1000,
                                               std::uint32_t step = 3);
// Physical keys in the script form; a press is a key-down directly followed by its key-up.
QString render(const std::vector<platform::KeyboardHookEvent>& events);
// True when every event carries the program's synthetic marker.
bool allSynthetic(const std::vector<platform::KeyboardHookEvent>& events);

} // namespace keyscript
