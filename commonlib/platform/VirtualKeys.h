// Windows virtual-key codes: the key vocabulary of the whole program (forms, hot keys, scanner,
// auto-checkout steps). This table turns a code into its key name as Windows shows it and into
// the X11 keysym the Linux backends need.
#pragma once

#include "PlatformExport.h"

#include <cstdint>
#include <string>

namespace platform {

namespace vk {
constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12; // Alt
constexpr int Pause = 0x13;
constexpr int Capital = 0x14;
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int Prior = 0x21;
constexpr int Next = 0x22;
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Snapshot = 0x2C;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int Key0 = 0x30; // '0' .. '9' are 0x30 .. 0x39
constexpr int KeyA = 0x41; // 'A' .. 'Z' are 0x41 .. 0x5A
constexpr int LWin = 0x5B;
constexpr int RWin = 0x5C;
constexpr int Apps = 0x5D;
constexpr int Numpad0 = 0x60; // .. Numpad9 0x69
constexpr int Multiply = 0x6A;
constexpr int Add = 0x6B;
constexpr int Subtract = 0x6D;
constexpr int Decimal = 0x6E;
constexpr int Divide = 0x6F;
constexpr int F1 = 0x70; // .. F24 0x87
constexpr int NumLock = 0x90;
constexpr int Scroll = 0x91;
constexpr int LShift = 0xA0;
constexpr int RShift = 0xA1;
constexpr int LControl = 0xA2;
constexpr int RControl = 0xA3;
constexpr int LMenu = 0xA4;
constexpr int RMenu = 0xA5;
constexpr int Oem1 = 0xBA;      // ;:
constexpr int OemPlus = 0xBB;   // =+
constexpr int OemComma = 0xBC;  // ,<
constexpr int OemMinus = 0xBD;  // -_
constexpr int OemPeriod = 0xBE; // .>
constexpr int Oem2 = 0xBF;      // /?
constexpr int Oem3 = 0xC0;      // `~
constexpr int Oem4 = 0xDB;      // [{
constexpr int Oem5 = 0xDC;      // \|
constexpr int Oem6 = 0xDD;      // ]}
constexpr int Oem7 = 0xDE;      // '"
} // namespace vk

// The key's name as Windows names it for a US keyboard ("Enter", "Esc", "F1", "Num 1", "A");
// with extended set, the name of the extended key sharing the scan code ("Num Enter" for the
// keypad's Enter). Empty for an unknown code.
KVPLATFORM_EXPORT std::string virtualKeyName(int virtualKey, bool extended = false);

// The X11 keysym of the key, 0 when there is none.
KVPLATFORM_EXPORT std::uint32_t virtualKeyToKeysym(int virtualKey);

// The virtual-key code of an X11 keysym, 0 when there is none.
KVPLATFORM_EXPORT int keysymToVirtualKey(std::uint32_t keysym);

} // namespace platform
