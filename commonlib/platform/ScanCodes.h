// Keyboard scan codes (set 1, US layout) and the virtual keys they stand for. Backends without a
// system key-name function name keys through this table and virtualKeyName().
#pragma once

#include "PlatformExport.h"

#include <cstdint>
#include <string>

namespace platform {

// The virtual-key code of a scan code; extended picks the key that shares the code (the arrows
// of the keypad codes, keypad Enter, right Ctrl and Alt). 0 when there is none.
KVPLATFORM_EXPORT int scanCodeToVirtualKey(std::uint32_t scanCode, bool extended);

// The key's name as Windows gives it for a scan code and extended flag ("Enter", "Num Enter",
// "Num 8", "Up"); empty for an unknown key.
KVPLATFORM_EXPORT std::string scanCodeKeyName(std::uint32_t scanCode, bool extended);

} // namespace platform
