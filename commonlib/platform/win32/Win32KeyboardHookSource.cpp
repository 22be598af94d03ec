// Windows backend of KeyboardHookSource: a WH_KEYBOARD_LL hook on a thread of its own (see
// Win32HookThread). The procedure has no context of its own, so the installed callback is
// process-wide: one keyboard hook per process.
#include "../KeyboardHookSource.h"

#include "Win32HookThread.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

using Hooked = win32::HookedCallback<KeyboardHookEvent>;

// An event the hook saw this recently proves it still receives events.
constexpr ULONGLONG kRecentEventMs = 1000;
// The probe: a key-up of a key no keyboard has.
constexpr WORD kProbeKey = 0xFF;

// What the hook has seen lately, for isReceiving().
struct Evidence {
    std::mutex mutex;
    std::condition_variable probed;
    std::uint64_t probesSeen = 0;
    ULONGLONG lastEventAt = 0;
};

Evidence& evidence() {
    static Evidence instance;
    return instance;
}

LRESULT CALLBACK keyboardProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && lParam) {
        const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        {
            Evidence& seen = evidence();
            std::lock_guard<std::mutex> lock(seen.mutex);
            seen.lastEventAt = ::GetTickCount64();
            if (record->dwExtraInfo == kHookProbeMarker) {
                ++seen.probesSeen;
                seen.probed.notify_all();
                return 1; // the probe reaches nobody
            }
        }
        KeyboardHookEvent event;
        event.vkCode = record->vkCode;
        event.scanCode = record->scanCode;
        event.flags = record->flags;
        event.time = record->time;
        event.dwExtraInfo = static_cast<std::uintptr_t>(record->dwExtraInfo);
        event.message = static_cast<std::uint32_t>(wParam);
        if (Hooked::swallows(event))
            return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

class Win32KeyboardHookSource : public KeyboardHookSource {
public:
    bool install(KeyboardHookCallback callback) override {
        return hooked_.install(std::move(callback), WH_KEYBOARD_LL, &keyboardProc);
    }
    bool remove() override { return hooked_.remove(); }
    bool isInstalled() const override { return hooked_.thread().running(); }

    bool isReceiving(int timeoutMs) override {
        if (!hooked_.thread().running())
            return false;
        if (hooked_.thread().onHookThread())
            return true; // asked by the callback itself
        Evidence& seen = evidence();
        std::unique_lock<std::mutex> lock(seen.mutex);
        if (::GetTickCount64() - seen.lastEventAt < kRecentEventMs)
            return true;
        const std::uint64_t before = seen.probesSeen;
        lock.unlock();
        INPUT probe{};
        probe.type = INPUT_KEYBOARD;
        probe.ki.wVk = kProbeKey;
        probe.ki.dwFlags = KEYEVENTF_KEYUP;
        probe.ki.dwExtraInfo = static_cast<ULONG_PTR>(kHookProbeMarker);
        if (::SendInput(1, &probe, sizeof(INPUT)) != 1)
            return false;
        lock.lock();
        return seen.probed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return seen.probesSeen != before; });
    }

    bool post(std::function<void()> task) override { return hooked_.thread().post(std::move(task)); }

private:
    Hooked hooked_;
};

} // namespace

std::unique_ptr<KeyboardHookSource> createNativeKeyboardHookSource() {
    return std::make_unique<Win32KeyboardHookSource>();
}

} // namespace platform
