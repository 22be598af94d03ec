// Windows backend of KeyboardHookSource: a WH_KEYBOARD_LL hook. The system calls the hook
// procedure on the thread that installed it, from that thread's message loop; one hook per
// process (the procedure has no context of its own, so the installed callback is process-wide).
#include "../KeyboardHookSource.h"

#include <windows.h>

#include <mutex>

namespace platform {
namespace {

class Win32KeyboardHookSource;

// The installed hook. The mutex is held while the callback runs, so remove() can wait for a
// running call; it is recursive because the callback may remove the hook itself.
struct HookState {
    std::recursive_mutex mutex;
    std::shared_ptr<KeyboardHookCallback> callback;
    HHOOK hook = nullptr;
    const Win32KeyboardHookSource* owner = nullptr;
};

HookState& hookState() {
    static HookState state;
    return state;
}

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

        bool swallow = false;
        HookState& state = hookState();
        {
            std::lock_guard<std::recursive_mutex> lock(state.mutex);
            const std::shared_ptr<KeyboardHookCallback> callback = state.callback; // survives a remove()
            if (callback && *callback) {
                try {
                    swallow = (*callback)(event);
                } catch (...) {
                    swallow = false; // a failing callback never costs the user a key
                }
            }
        }
        if (swallow)
            return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The module that holds the hook procedure (the program or the library it is linked into).
HMODULE procedureModule() {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&keyboardProc), &module);
    return module;
}

class Win32KeyboardHookSource : public KeyboardHookSource {
public:
    ~Win32KeyboardHookSource() override { remove(); }

    bool install(KeyboardHookCallback callback) override {
        HookState& state = hookState();
        removeHook(state);
        {
            std::lock_guard<std::recursive_mutex> lock(state.mutex);
            state.callback = std::make_shared<KeyboardHookCallback>(std::move(callback));
            state.owner = this;
        }
        HHOOK hook = ::SetWindowsHookExW(WH_KEYBOARD_LL, &keyboardProc, procedureModule(), 0);
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        if (!hook) {
            state.callback.reset();
            state.owner = nullptr;
            return false;
        }
        state.hook = hook;
        return true;
    }

    bool remove() override {
        HookState& state = hookState();
        {
            std::lock_guard<std::recursive_mutex> lock(state.mutex);
            if (state.owner != this)
                return true;
        }
        return removeHook(state);
    }

    bool isInstalled() const override {
        HookState& state = hookState();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        return state.owner == this && state.hook != nullptr;
    }

private:
    // Unhooks first (no new calls start), then waits for a call in progress and drops the callback.
    static bool removeHook(HookState& state) {
        HHOOK hook = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(state.mutex);
            hook = state.hook;
            state.hook = nullptr;
        }
        const bool removed = !hook || ::UnhookWindowsHookEx(hook) != FALSE;
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        state.callback.reset();
        state.owner = nullptr;
        return removed;
    }
};

} // namespace

std::unique_ptr<KeyboardHookSource> createNativeKeyboardHookSource() {
    return std::make_unique<Win32KeyboardHookSource>();
}

} // namespace platform
