// Windows backend of HotKeys: RegisterHotKey without a window, so that the system posts WM_HOTKEY
// to the queue of the registering thread. Every registration gets an identifier of its own from
// a counter; the message's identifier tells which registrations are this backend's.
#include "../HotKeys.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <utility>

namespace platform {
namespace {

// Identifiers an application may give its hot keys.
constexpr int kFirstId = 0x0001;
constexpr int kLastId = 0xBFFF;

class Win32HotKeys : public HotKeys {
public:
    ~Win32HotKeys() override { unregisterAll(); }

    bool isAvailable() override { return true; }

    HotKeyResult registerHotKey(int virtualKey, int modifiers) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const Combination combination{virtualKey, modifiers};
        if (ids_.count(combination))
            return HotKeyResult::Registered;
        const int id = freeId();
        if (id == 0)
            return HotKeyResult::Unavailable;
        if (!::RegisterHotKey(nullptr, id, static_cast<UINT>(modifiers), static_cast<UINT>(virtualKey))) {
            return ::GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED ? HotKeyResult::Taken
                                                                       : HotKeyResult::Unavailable;
        }
        ids_[combination] = id;
        combinations_[id] = combination;
        return HotKeyResult::Registered;
    }

    void unregisterHotKey(int virtualKey, int modifiers) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = ids_.find(Combination{virtualKey, modifiers});
        if (found == ids_.end())
            return;
        ::UnregisterHotKey(nullptr, found->second);
        combinations_.erase(found->second);
        ids_.erase(found);
    }

    void unregisterAll() override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& entry : combinations_)
            ::UnregisterHotKey(nullptr, entry.first);
        combinations_.clear();
        ids_.clear();
    }

    void setCallback(HotKeyCallback callback) override {
        std::lock_guard<std::mutex> lock(mutex_);
        callback_ = std::move(callback);
    }

    bool handleNativeMessage(const void* message) override {
        const MSG* native = static_cast<const MSG*>(message);
        if (!native || native->message != WM_HOTKEY || native->hwnd != nullptr)
            return false;
        HotKeyCallback callback;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!combinations_.count(static_cast<int>(native->wParam)))
                return false;
            callback = callback_; // the callback may register or unregister while it runs
        }
        const int virtualKey = HIWORD(native->lParam);
        const int modifiers = LOWORD(native->lParam);
        if (callback)
            callback(virtualKey, modifiers);
        return true;
    }

private:
    using Combination = std::pair<int, int>;

    // The next identifier not in use, 0 when all are (never in practice).
    int freeId() {
        for (int tries = 0; tries <= kLastId - kFirstId; ++tries) {
            const int id = nextId_;
            nextId_ = nextId_ >= kLastId ? kFirstId : nextId_ + 1;
            if (!combinations_.count(id))
                return id;
        }
        return 0;
    }

    std::mutex mutex_;
    std::map<Combination, int> ids_;
    std::map<int, Combination> combinations_;
    int nextId_ = kFirstId;
    HotKeyCallback callback_;
};

} // namespace

std::unique_ptr<HotKeys> createNativeHotKeys() {
    return std::make_unique<Win32HotKeys>();
}

} // namespace platform
