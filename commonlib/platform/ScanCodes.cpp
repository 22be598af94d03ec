#include "ScanCodes.h"

#include "VirtualKeys.h"

namespace platform {
namespace {

struct ScanKey {
    std::uint32_t scanCode;
    int normal;   // without the extended flag
    int extended; // with it (0: same as normal)
};

constexpr ScanKey kScanKeys[] = {
    {0x01, vk::Escape, 0},
    {0x0C, vk::OemMinus, 0},
    {0x0D, vk::OemPlus, 0},
    {0x0E, vk::Back, 0},
    {0x0F, vk::Tab, 0},
    {0x1A, vk::Oem4, 0},
    {0x1B, vk::Oem6, 0},
    {0x1C, vk::Return, vk::Return}, // the name tells the keypad's Enter apart
    {0x1D, vk::LControl, vk::RControl},
    {0x27, vk::Oem1, 0},
    {0x28, vk::Oem7, 0},
    {0x29, vk::Oem3, 0},
    {0x2A, vk::LShift, 0},
    {0x2B, vk::Oem5, 0},
    {0x33, vk::OemComma, 0},
    {0x34, vk::OemPeriod, 0},
    {0x35, vk::Oem2, vk::Divide},
    {0x36, vk::RShift, 0},
    {0x37, vk::Multiply, vk::Snapshot},
    {0x38, vk::LMenu, vk::RMenu},
    {0x39, vk::Space, 0},
    {0x3A, vk::Capital, 0},
    {0x45, vk::Pause, vk::NumLock},
    {0x46, vk::Scroll, 0},
    {0x47, vk::Numpad0 + 7, vk::Home},
    {0x48, vk::Numpad0 + 8, vk::Up},
    {0x49, vk::Numpad0 + 9, vk::Prior},
    {0x4A, vk::Subtract, 0},
    {0x4B, vk::Numpad0 + 4, vk::Left},
    {0x4C, vk::Numpad0 + 5, 0},
    {0x4D, vk::Numpad0 + 6, vk::Right},
    {0x4E, vk::Add, 0},
    {0x4F, vk::Numpad0 + 1, vk::End},
    {0x50, vk::Numpad0 + 2, vk::Down},
    {0x51, vk::Numpad0 + 3, vk::Next},
    {0x52, vk::Numpad0 + 0, vk::Insert},
    {0x53, vk::Decimal, vk::Delete},
    {0x57, vk::F1 + 10, 0},
    {0x58, vk::F1 + 11, 0},
    {0x5B, 0, vk::LWin},
    {0x5C, 0, vk::RWin},
    {0x5D, 0, vk::Apps},
};

// Letter rows, in scan-code order.
constexpr char kRowQ[] = "QWERTYUIOP"; // 0x10 ..
constexpr char kRowA[] = "ASDFGHJKL";  // 0x1E ..
constexpr char kRowZ[] = "ZXCVBNM";    // 0x2C ..

int fromRow(std::uint32_t scanCode, std::uint32_t first, const char* row, std::uint32_t length) {
    if (scanCode >= first && scanCode < first + length)
        return row[scanCode - first];
    return 0;
}

} // namespace

int scanCodeToVirtualKey(std::uint32_t scanCode, bool extended) {
    if (scanCode >= 0x02 && scanCode <= 0x0A) // 1 .. 9
        return extended ? 0 : vk::Key0 + static_cast<int>(scanCode - 0x01);
    if (scanCode == 0x0B)
        return extended ? 0 : vk::Key0;
    if (scanCode >= 0x3B && scanCode <= 0x44) // F1 .. F10
        return extended ? 0 : vk::F1 + static_cast<int>(scanCode - 0x3B);
    if (!extended) {
        if (int key = fromRow(scanCode, 0x10, kRowQ, sizeof kRowQ - 1))
            return key;
        if (int key = fromRow(scanCode, 0x1E, kRowA, sizeof kRowA - 1))
            return key;
        if (int key = fromRow(scanCode, 0x2C, kRowZ, sizeof kRowZ - 1))
            return key;
    }
    for (const ScanKey& key : kScanKeys) {
        if (key.scanCode == scanCode)
            return extended ? (key.extended ? key.extended : key.normal) : key.normal;
    }
    return 0;
}

std::string scanCodeKeyName(std::uint32_t scanCode, bool extended) {
    const int virtualKey = scanCodeToVirtualKey(scanCode, extended);
    if (virtualKey == 0)
        return std::string();
    // Only Enter has a separate name for its extended twin; the other twins are other keys.
    return virtualKeyName(virtualKey, extended && virtualKey == vk::Return);
}

} // namespace platform
