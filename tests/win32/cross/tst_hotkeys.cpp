// HotKeys under Windows: registered combinations pressed through synthetic input come back as
// hot-key messages of this thread, each exactly once; combinations whose XOR of key and
// modifiers collide stay apart; a combination another program holds is Taken.
#include "TestHarness.h"
#include "TestSupport.h"

#include "platform/HotKeys.h"
#include "platform/Input.h"
#include "platform/KeyboardHookSource.h"
#include "platform/VirtualKeys.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace support;

namespace {

using Combination = std::pair<int, int>;

constexpr int kF1 = platform::vk::F1;
constexpr int kF3 = platform::vk::F1 + 2;
constexpr int kF8 = platform::vk::F1 + 7;
constexpr int kF9 = platform::vk::F1 + 8;
constexpr int kCtrl = platform::hotkeymod::Control;
constexpr int kShift = platform::hotkeymod::Shift;

// Runs this thread's message loop the way the GUI toolkit does: every message is first offered
// to the hot keys, and what they claim is not dispatched.
struct Pump {
    platform::HotKeys& hotKeys;
    int unclaimedHotKeyMessages = 0;

    void until(const std::function<bool()>& done, DWORD timeoutMs) {
        const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
        for (;;) {
            MSG message;
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (hotKeys.handleNativeMessage(&message))
                    continue;
                if (message.message == WM_HOTKEY)
                    ++unclaimedHotKeyMessages;
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
            if (done && done())
                return;
            const ULONGLONG now = ::GetTickCount64();
            if (now >= deadline)
                return;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
};

// Presses a combination through synthetic input: the modifiers down, the key down and up, the
// modifiers up.
void press(int virtualKey, int modifiers) {
    platform::Input& input = platform::input();
    const int modifierKeys[][2] = {{platform::hotkeymod::Control, platform::vk::Control},
                                   {platform::hotkeymod::Shift, platform::vk::Shift},
                                   {platform::hotkeymod::Alt, platform::vk::Menu}};
    for (const auto& modifier : modifierKeys) {
        if (modifiers & modifier[0])
            input.sendKey(modifier[1], true, platform::kSyntheticKeyMarker);
    }
    input.sendKey(virtualKey, true, platform::kSyntheticKeyMarker);
    input.sendKey(virtualKey, false, platform::kSyntheticKeyMarker);
    for (const auto& modifier : modifierKeys) {
        if (modifiers & modifier[0])
            input.sendKey(modifier[1], false, platform::kSyntheticKeyMarker);
    }
}

// "F9+0 F1+2" for diagnostics.
std::string text(const std::vector<Combination>& combinations) {
    std::string out;
    for (const Combination& combination : combinations)
        out += (out.empty() ? "" : " ") + std::string("F") + std::to_string(combination.first - kF1 + 1) +
               "+" + std::to_string(combination.second);
    return out;
}

// Waits until the stand-in POS shows its window (it registers its hot key before that).
bool waitForPos(const std::wstring& title) {
    return pumpUntil([&] { return ::FindWindowW(kPosClass, title.c_str()) != nullptr; }, 15000);
}

} // namespace

TEST_CASE(registeredHotKeysFireOnceEachAndStopWhenGivenBack) {
    std::unique_ptr<platform::HotKeys> hotKeys = platform::createNativeHotKeys();
    REQUIRE(hotKeys->isAvailable());
    REQUIRE(platform::input().isAvailable());
    std::vector<Combination> fired;
    hotKeys->setCallback([&](int virtualKey, int modifiers) { fired.emplace_back(virtualKey, modifiers); });
    Pump pump{*hotKeys};

    // Ctrl+F1 and F3 share the identifier 0x72 when it is made from key XOR modifiers.
    CHECK(hotKeys->registerHotKey(kF9, 0) == platform::HotKeyResult::Registered);
    CHECK(hotKeys->registerHotKey(kF1, kCtrl) == platform::HotKeyResult::Registered);
    CHECK(hotKeys->registerHotKey(kF3, 0) == platform::HotKeyResult::Registered);
    // Registering a combination it holds again changes nothing.
    CHECK(hotKeys->registerHotKey(kF3, 0) == platform::HotKeyResult::Registered);

    press(kF9, 0);
    press(kF1, kCtrl);
    press(kF3, 0);
    pump.until([&] { return fired.size() >= 3; }, 3000);
    pump.until(nullptr, 200); // a repeated message would arrive now
    CHECK_EQ(text(fired), std::string("F9+0 F1+2 F3+0"));
    CHECK_EQ(pump.unclaimedHotKeyMessages, 0);

    // F3 given back: it no longer fires, and Ctrl+F1 (same XOR identifier) still does.
    fired.clear();
    hotKeys->unregisterHotKey(kF3, 0);
    press(kF3, 0);
    press(kF1, kCtrl);
    pump.until([&] { return !fired.empty(); }, 3000);
    pump.until(nullptr, 200);
    CHECK_EQ(text(fired), std::string("F1+2"));

    // After unregisterAll nothing fires.
    fired.clear();
    hotKeys->unregisterAll();
    press(kF9, 0);
    press(kF1, kCtrl);
    pump.until(nullptr, 400);
    CHECK_EQ(text(fired), std::string());
    CHECK_EQ(pump.unclaimedHotKeyMessages, 0);

    // The combinations are free again: a new backend gets them.
    std::unique_ptr<platform::HotKeys> again = platform::createNativeHotKeys();
    CHECK(again->registerHotKey(kF9, 0) == platform::HotKeyResult::Registered);
    again->unregisterAll();
}

TEST_CASE(hotKeyMessagesOfOtherRegistrationsAreLeftAlone) {
    std::unique_ptr<platform::HotKeys> hotKeys = platform::createNativeHotKeys();
    int calls = 0;
    hotKeys->setCallback([&](int, int) { ++calls; });
    REQUIRE(hotKeys->registerHotKey(kF9, 0) == platform::HotKeyResult::Registered);

    // A hot-key message whose identifier is not one of the backend's (another registration of the
    // thread), and another message: neither is claimed.
    MSG foreign{};
    foreign.message = WM_HOTKEY;
    foreign.wParam = 0xB000;
    foreign.lParam = MAKELPARAM(0, kF9);
    CHECK(!hotKeys->handleNativeMessage(&foreign));
    MSG other{};
    other.message = WM_KEYDOWN;
    other.wParam = kF9;
    CHECK(!hotKeys->handleNativeMessage(&other));
    CHECK(!hotKeys->handleNativeMessage(nullptr));
    CHECK_EQ(calls, 0);
    hotKeys->unregisterAll();
}

TEST_CASE(aCombinationHeldByThePosIsTaken) {
    const std::wstring title = L"PeltoDesk POS hot key " + std::to_wstring(::GetCurrentProcessId());
    Child pos(
        {L"--pos-window", title, L"1.00", L"--hold-hotkey", std::to_wstring(kF8), std::to_wstring(kShift)});
    REQUIRE(pos.started());
    REQUIRE(waitForPos(title));

    std::unique_ptr<platform::HotKeys> hotKeys = platform::createNativeHotKeys();
    CHECK(hotKeys->registerHotKey(kF8, kShift) == platform::HotKeyResult::Taken);
    // Another combination of the same key is free.
    CHECK(hotKeys->registerHotKey(kF8, 0) == platform::HotKeyResult::Registered);
    hotKeys->unregisterAll();
}
