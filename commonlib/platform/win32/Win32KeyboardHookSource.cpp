// Windows backend of KeyboardHookSource: a WH_KEYBOARD_LL hook on a thread of its own (see
// Win32HookThread), and with a mouse callback a WH_MOUSE_LL hook on the same thread, so that the
// two callbacks see keys and mouse events one at a time in the order of the input stream. The
// procedures have no context of their own, so the installed callbacks are process-wide: one
// keyboard hook per process (its mouse hook is another than MouseHookSource's).
#include "../KeyboardHookSource.h"

#include "Win32HookThread.h"

#include <windows.h>

#include <mutex>

namespace platform {
namespace {

struct WithTheKeys {}; // the mouse callback that runs on the keyboard hook's thread
using Keys = win32::CallbackSlot<KeyboardHookEvent>;
using Mouse = win32::CallbackSlot<MouseHookEvent, WithTheKeys>;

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
        if (Keys::swallows(event))
            return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK mouseProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && lParam &&
        Mouse::swallows(win32::mouseEventOf(wParam, *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam))))
        return 1;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

class Win32KeyboardHookSource : public KeyboardHookSource {
public:
    ~Win32KeyboardHookSource() override {
        thread_.abandon();
        forget();
    }

    bool install(KeyboardHookCallback callback, MouseHookCallback mouseCallback) override {
        thread_.abandon();
        const bool withMouse = static_cast<bool>(mouseCallback);
        Keys::set(std::make_shared<KeyboardHookCallback>(std::move(callback)));
        auto mouseCallbackKept =
            withMouse ? std::make_shared<MouseHookCallback>(std::move(mouseCallback)) : nullptr;
        Mouse::set(mouseCallbackKept);
        {
            std::lock_guard<std::mutex> lock(mouseMutex_);
            mouseCallback_ = std::move(mouseCallbackKept);
        }
        win32::HookThread::Hook mouse;
        if (withMouse)
            mouse = {WH_MOUSE_LL, &mouseProc};
        if (!thread_.start({WH_KEYBOARD_LL, &keyboardProc}, mouse)) {
            forget();
            return false;
        }
        if (withMouse && !thread_.secondInstalled())
            Mouse::set(nullptr); // the keys go on alone
        return true;
    }
    bool renewMouseHook() override {
        std::shared_ptr<MouseHookCallback> callback;
        {
            std::lock_guard<std::mutex> lock(mouseMutex_);
            callback = mouseCallback_;
        }
        if (!callback || !thread_.running())
            return false;
        // A mouse hook refused at install gets its callback back as it comes.
        Mouse::set(callback);
        if (thread_.renewSecond())
            return true;
        if (!thread_.secondInstalled())
            Mouse::set(nullptr);
        return false;
    }
    bool remove() override {
        if (!thread_.stop())
            return false;
        forget();
        return true;
    }
    bool isInstalled() const override { return thread_.running(); }
    bool isMouseInstalled() const override { return thread_.running() && thread_.secondInstalled(); }
    bool post(std::function<void()> task) override { return thread_.post(std::move(task)); }

private:
    void forget() {
        Keys::set(nullptr);
        Mouse::set(nullptr);
        std::lock_guard<std::mutex> lock(mouseMutex_);
        mouseCallback_.reset();
    }

    win32::HookThread thread_;
    std::mutex mouseMutex_;                            // remove() may run on the hook's thread
    std::shared_ptr<MouseHookCallback> mouseCallback_; // as installed, for a renewal
};

} // namespace

std::unique_ptr<KeyboardHookSource> createNativeKeyboardHookSource() {
    return std::make_unique<Win32KeyboardHookSource>();
}

} // namespace platform
