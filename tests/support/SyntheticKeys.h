#pragma once

// Keys typed with SendInput by the tests' stand-ins on Windows (a scanner's burst, a cashier's hot
// key): each key pressed and released, all in one call, as fast as a scanner types them. The
// extra information is 0, as a physical key's.

#include <windows.h>

#include <vector>

namespace synthetic_keys {

inline INPUT key(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// True when the system took every key.
inline bool type(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (const WORD vk : keys) {
        inputs.push_back(key(vk, false));
        inputs.push_back(key(vk, true));
    }
    return SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

} // namespace synthetic_keys
