// System-wide hot keys: key combinations that reach this program whichever program has the
// focus (RegisterHotKey without a window on Windows).
//
// A combination is a Windows virtual-key code with hot-key modifier bits. The system reports a
// pressed hot key as a message in the queue of the thread that registered it; that thread hands
// each native message it dispatches to handleNativeMessage, which claims the messages of this
// backend's own registrations and calls the callback with the combination. Registration,
// unregistration and the messages belong to one thread (the GUI thread).
#pragma once

#include "PlatformExport.h"

#include <functional>
#include <memory>

namespace platform {

// Modifier bits of a hot key (MOD_ALT, MOD_CONTROL, MOD_SHIFT).
namespace hotkeymod {
constexpr int Alt = 1;
constexpr int Control = 2;
constexpr int Shift = 4;
} // namespace hotkeymod

// The hot-key message of Windows (WM_HOTKEY).
constexpr unsigned int kHotKeyMessage = 0x0312;

enum class HotKeyResult {
    Registered,  // the combination now reaches this program
    Taken,       // another program holds the combination
    Unavailable, // this system offers no global hot keys, or refused for another reason
};

// Called with the virtual-key code and the modifier bits of a pressed hot key.
using HotKeyCallback = std::function<void(int virtualKey, int modifiers)>;

class KVPLATFORM_EXPORT HotKeys {
public:
    virtual ~HotKeys();

    // Whether this system offers global hot keys at all (every registration is Unavailable when
    // it does not).
    virtual bool isAvailable() = 0;

    // Registers the combination for the calling thread. A combination this backend holds already
    // stays registered and answers Registered. Every registration has an identifier of its own,
    // so combinations such as Ctrl+F1 and F3 never share one.
    virtual HotKeyResult registerHotKey(int virtualKey, int modifiers) = 0;
    // Gives the combination back; nothing when this backend does not hold it.
    virtual void unregisterHotKey(int virtualKey, int modifiers) = 0;
    // Gives back every combination this backend holds.
    virtual void unregisterAll() = 0;

    // The function called for a pressed hot key (replacing an earlier one; empty: none). It runs
    // inside handleNativeMessage, on the thread that handles the message.
    virtual void setCallback(HotKeyCallback callback) = 0;

    // A native message (a MSG on Windows) of the registering thread: true when it is the hot-key
    // message of one of this backend's registrations (the callback has then been called), false
    // for every other message, which goes on to its normal handling.
    virtual bool handleNativeMessage(const void* message) = 0;
};

// The backend in use; the first call without an installed one creates the native backend.
KVPLATFORM_EXPORT HotKeys& hotKeys();
// Installs a backend (tests install the fake before anything asks for hot keys).
KVPLATFORM_EXPORT void installHotKeys(std::unique_ptr<HotKeys> backend);
// Defined by the backend of the platform the library is built for; exported for tests that run
// on this platform's own backend.
KVPLATFORM_EXPORT std::unique_ptr<HotKeys> createNativeHotKeys();

} // namespace platform
