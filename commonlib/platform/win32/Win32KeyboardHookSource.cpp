// Windows backend of KeyboardHookSource: a WH_KEYBOARD_LL hook on a thread of its own (see
// Win32HookThread). The procedure has no context of its own, so the installed callback is
// process-wide: one keyboard hook per process.
#include "../KeyboardHookSource.h"

#include "Win32HookThread.h"

#include <windows.h>

#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

// An event the hook saw this recently proves it still receives events.
constexpr ULONGLONG kRecentEventMs = 1000;
// The probe: a key-up of a key no keyboard has.
constexpr WORD kProbeKey = 0xFF;

struct HookState {
    std::mutex mutex;
    std::shared_ptr<KeyboardHookCallback> callback;
    std::condition_variable probed;
    std::uint64_t probesSeen = 0;
    ULONGLONG lastEventAt = 0;
};

HookState& hookState() {
    static HookState state;
    return state;
}

LRESULT CALLBACK keyboardProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && lParam) {
        const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        HookState& state = hookState();
        std::shared_ptr<KeyboardHookCallback> callback;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            state.lastEventAt = ::GetTickCount64();
            if (record->dwExtraInfo == kHookProbeMarker) {
                ++state.probesSeen;
                state.probed.notify_all();
                return 1; // the probe reaches nobody
            }
            callback = state.callback; // survives a remove() from inside the callback
        }
        KeyboardHookEvent event;
        event.vkCode = record->vkCode;
        event.scanCode = record->scanCode;
        event.flags = record->flags;
        event.time = record->time;
        event.dwExtraInfo = static_cast<std::uintptr_t>(record->dwExtraInfo);
        event.message = static_cast<std::uint32_t>(wParam);
        bool swallow = false;
        if (callback && *callback) {
            try {
                swallow = (*callback)(event);
            } catch (...) {
                swallow = false; // a failing callback never costs the user a key
            }
        }
        if (swallow)
            return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

class Win32KeyboardHookSource : public KeyboardHookSource {
public:
    ~Win32KeyboardHookSource() override {
        thread_.abandon();
        setCallback(nullptr);
    }

    bool install(KeyboardHookCallback callback) override {
        thread_.abandon();
        setCallback(std::make_shared<KeyboardHookCallback>(std::move(callback)));
        if (thread_.start(WH_KEYBOARD_LL, &keyboardProc))
            return true;
        setCallback(nullptr);
        return false;
    }

    bool remove() override {
        if (!thread_.stop())
            return false;
        setCallback(nullptr);
        return true;
    }

    bool isInstalled() const override { return thread_.running(); }

    bool isReceiving(int timeoutMs) override {
        if (!thread_.running())
            return false;
        if (thread_.onHookThread())
            return true; // asked by the callback itself
        HookState& state = hookState();
        std::unique_lock<std::mutex> lock(state.mutex);
        if (::GetTickCount64() - state.lastEventAt < kRecentEventMs)
            return true;
        const std::uint64_t seen = state.probesSeen;
        lock.unlock();
        INPUT probe{};
        probe.type = INPUT_KEYBOARD;
        probe.ki.wVk = kProbeKey;
        probe.ki.dwFlags = KEYEVENTF_KEYUP;
        probe.ki.dwExtraInfo = static_cast<ULONG_PTR>(kHookProbeMarker);
        if (::SendInput(1, &probe, sizeof(INPUT)) != 1)
            return false;
        lock.lock();
        return state.probed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return state.probesSeen != seen; });
    }

    bool post(std::function<void()> task) override { return thread_.post(std::move(task)); }

private:
    static void setCallback(std::shared_ptr<KeyboardHookCallback> callback) {
        HookState& state = hookState();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.callback = std::move(callback);
    }

    win32::HookThread thread_;
};

} // namespace

std::unique_ptr<KeyboardHookSource> createNativeKeyboardHookSource() {
    return std::make_unique<Win32KeyboardHookSource>();
}

} // namespace platform
