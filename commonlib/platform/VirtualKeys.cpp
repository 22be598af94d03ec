#include "VirtualKeys.h"

#include <cstddef>

namespace platform {
namespace {

struct KeyInfo {
    int virtualKey;
    const char* name;
    std::uint32_t keysym;
};

// Keys whose names and keysyms do not follow from a range below.
constexpr KeyInfo kKeys[] = {
    {vk::Back, "Backspace", 0xff08},
    {vk::Tab, "Tab", 0xff09},
    {vk::Return, "Enter", 0xff0d},
    {vk::Shift, "Shift", 0xffe1},
    {vk::Control, "Ctrl", 0xffe3},
    {vk::Menu, "Alt", 0xffe9},
    {vk::Pause, "Pause", 0xff13},
    {vk::Capital, "Caps Lock", 0xffe5},
    {vk::Escape, "Esc", 0xff1b},
    {vk::Space, "Space", 0x0020},
    {vk::Prior, "Page Up", 0xff55},
    {vk::Next, "Page Down", 0xff56},
    {vk::End, "End", 0xff57},
    {vk::Home, "Home", 0xff50},
    {vk::Left, "Left", 0xff51},
    {vk::Up, "Up", 0xff52},
    {vk::Right, "Right", 0xff53},
    {vk::Down, "Down", 0xff54},
    {vk::Snapshot, "Prnt Scrn", 0xff61},
    {vk::Insert, "Insert", 0xff63},
    {vk::Delete, "Delete", 0xffff},
    {vk::LWin, "Left Windows", 0xffeb},
    {vk::RWin, "Right Windows", 0xffec},
    {vk::Apps, "Application", 0xff67},
    {vk::Multiply, "Num *", 0xffaa},
    {vk::Add, "Num +", 0xffab},
    {vk::Subtract, "Num -", 0xffad},
    {vk::Decimal, "Num Del", 0xffae},
    {vk::Divide, "Num /", 0xffaf},
    {vk::NumLock, "Num Lock", 0xff7f},
    {vk::Scroll, "Scroll Lock", 0xff14},
    {vk::LShift, "Shift", 0xffe1},
    {vk::RShift, "Right Shift", 0xffe2},
    {vk::LControl, "Ctrl", 0xffe3},
    {vk::RControl, "Right Ctrl", 0xffe4},
    {vk::LMenu, "Alt", 0xffe9},
    {vk::RMenu, "Right Alt", 0xffea},
    {vk::Oem1, ";", 0x003b},
    {vk::OemPlus, "=", 0x003d},
    {vk::OemComma, ",", 0x002c},
    {vk::OemMinus, "-", 0x002d},
    {vk::OemPeriod, ".", 0x002e},
    {vk::Oem2, "/", 0x002f},
    {vk::Oem3, "`", 0x0060},
    {vk::Oem4, "[", 0x005b},
    {vk::Oem5, "\\", 0x005c},
    {vk::Oem6, "]", 0x005d},
    {vk::Oem7, "'", 0x0027},
};

const KeyInfo* findKey(int virtualKey) {
    for (const KeyInfo& key : kKeys) {
        if (key.virtualKey == virtualKey)
            return &key;
    }
    return nullptr;
}

} // namespace

std::string virtualKeyName(int virtualKey, bool extended) {
    virtualKey &= 0xff;
    if (virtualKey >= vk::Key0 && virtualKey <= vk::Key0 + 9)
        return std::string(1, static_cast<char>(virtualKey));
    if (virtualKey >= vk::KeyA && virtualKey <= vk::KeyA + 25)
        return std::string(1, static_cast<char>(virtualKey));
    if (virtualKey >= vk::Numpad0 && virtualKey <= vk::Numpad0 + 9)
        return "Num " + std::to_string(virtualKey - vk::Numpad0);
    if (virtualKey >= vk::F1 && virtualKey <= vk::F1 + 23)
        return "F" + std::to_string(virtualKey - vk::F1 + 1);
    if (extended) {
        switch (virtualKey) {
        case vk::Return:
            return "Num Enter";
        case vk::Control:
            return "Right Ctrl";
        case vk::Menu:
            return "Right Alt";
        default:
            break;
        }
    }
    const KeyInfo* key = findKey(virtualKey);
    return key ? key->name : std::string();
}

std::uint32_t virtualKeyToKeysym(int virtualKey) {
    virtualKey &= 0xff;
    if (virtualKey >= vk::Key0 && virtualKey <= vk::Key0 + 9)
        return static_cast<std::uint32_t>(virtualKey);
    if (virtualKey >= vk::KeyA && virtualKey <= vk::KeyA + 25)
        return static_cast<std::uint32_t>(virtualKey - vk::KeyA + 'a');
    if (virtualKey >= vk::Numpad0 && virtualKey <= vk::Numpad0 + 9)
        return 0xffb0u + static_cast<std::uint32_t>(virtualKey - vk::Numpad0);
    if (virtualKey >= vk::F1 && virtualKey <= vk::F1 + 23)
        return 0xffbeu + static_cast<std::uint32_t>(virtualKey - vk::F1);
    const KeyInfo* key = findKey(virtualKey);
    return key ? key->keysym : 0;
}

int keysymToVirtualKey(std::uint32_t keysym) {
    if (keysym >= '0' && keysym <= '9')
        return static_cast<int>(keysym);
    if (keysym >= 'a' && keysym <= 'z')
        return vk::KeyA + static_cast<int>(keysym - 'a');
    if (keysym >= 'A' && keysym <= 'Z')
        return vk::KeyA + static_cast<int>(keysym - 'A');
    if (keysym >= 0xffb0 && keysym <= 0xffb9)
        return vk::Numpad0 + static_cast<int>(keysym - 0xffb0);
    if (keysym >= 0xffbe && keysym <= 0xffbe + 23)
        return vk::F1 + static_cast<int>(keysym - 0xffbe);
    if (keysym == 0xff8d) // keypad Enter
        return vk::Return;
    for (const KeyInfo& key : kKeys) {
        if (key.keysym == keysym)
            return key.virtualKey;
    }
    return 0;
}

} // namespace platform
