// Windows backend of KeyboardHookSource: a WH_KEYBOARD_LL hook on a thread of its own (see
// Win32HookThread). The procedure has no context of its own, so the installed callback is
// process-wide: one keyboard hook per process.
#include "../KeyboardHookSource.h"

#include "Win32HookThread.h"

#include <windows.h>

namespace platform {
namespace {

using Hooked = win32::HookedCallback<KeyboardHookEvent>;

LRESULT CALLBACK keyboardProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && lParam) {
        const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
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
    bool post(std::function<void()> task) override { return hooked_.thread().post(std::move(task)); }

private:
    Hooked hooked_;
};

} // namespace

std::unique_ptr<KeyboardHookSource> createNativeKeyboardHookSource() {
    return std::make_unique<Win32KeyboardHookSource>();
}

} // namespace platform
