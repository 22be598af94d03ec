// A low-level hook (WH_KEYBOARD_LL, WH_MOUSE_LL) on a thread of its own. The system calls a
// low-level hook procedure on the thread that installed it, through that thread's message loop,
// and silently drops the hook when the procedure answers late; a thread that does nothing but run
// that loop answers at once however busy the program's other threads are. Internal to the Windows
// backend.
#pragma once

#include "../MouseHookSource.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
namespace win32 {

// A low-level hook to install: its type and its procedure (of this program); none when null.
struct HookProcedure {
    int type = 0;
    HOOKPROC procedure = nullptr;
};

class HookThread {
public:
    using Hook = HookProcedure;

    HookThread();
    // Removes the hook; when the system refuses, the thread ends all the same.
    ~HookThread();
    HookThread(const HookThread&) = delete;
    HookThread& operator=(const HookThread&) = delete;

    // Starts a thread that installs the hook (of this type, with this procedure) and then runs its
    // message loop. False when the system refuses the hook; the thread has then ended again. A
    // second hook, when given, is installed on the same thread after the first, so that the
    // system calls both procedures in the order of its input stream; when the system refuses it,
    // the first runs alone (secondInstalled() tells). A hook still running is first stopped as by
    // abandon().
    bool start(Hook hook, Hook second = Hook());
    bool secondInstalled() const;
    // Installs the second hook given to start() anew, on the hook's thread between two calls of
    // the procedures: the new one first, then the old one is removed, so that no event meanwhile
    // reaches the procedure twice or not at all (for a hook the system dropped without a word, or
    // refused at start). The first hook and the waiting tasks are untouched. False when no hook
    // runs, none was given as second, or the system refuses the new one (the old one then stays),
    // and when the hook's thread has not answered within a second (it renews when it gets to it).
    bool renewSecond();
    // Removes the hook on its thread, drops the tasks still waiting and ends the thread. True when
    // nothing ran or the hook was removed; false when the system refused, and the hook and its
    // thread then stay for a later try. From the procedure itself (on the hook's thread) the hook
    // is removed at once and the thread ends when the procedure has returned.
    bool stop();
    // Stops the hook; when the system refuses to remove it, ends its thread anyway: the system
    // lets a thread's hooks go with the thread.
    void abandon();
    bool running() const;
    // Whether the calling thread is the hook's.
    bool onHookThread() const;
    // Runs task on the hook's thread between two calls of the procedure. False when no hook runs.
    bool post(std::function<void()> task);

    struct State;

private:
    bool requestStop(bool force);

    // Replaced by start() on the owner's thread; post() may read it from any thread, under the guard.
    mutable std::mutex stateGuard_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

// The module that holds a hook procedure (the program or the library it is linked into).
HMODULE moduleOf(const void* address);

// The hook record of a low-level mouse hook as the platform's event.
MouseHookEvent mouseEventOf(WPARAM message, const MSLLHOOKSTRUCT& record);

// The process-wide callback of one hook procedure, which has no context of its own: one slot per
// event kind and tag.
template <class Event, class Tag = Event> class CallbackSlot {
public:
    using Callback = std::function<bool(const Event&)>;

    static void set(std::shared_ptr<Callback> callback) {
        std::lock_guard<std::mutex> lock(slot().mutex);
        slot().callback = std::move(callback);
    }
    // For the procedure: whether the installed callback swallows the event. The callback taken
    // survives a remove() from inside it; a failing callback never costs the user an event.
    static bool swallows(const Event& event) {
        std::shared_ptr<Callback> callback;
        {
            std::lock_guard<std::mutex> lock(slot().mutex);
            callback = slot().callback;
        }
        if (!callback || !*callback)
            return false;
        try {
            return (*callback)(event);
        } catch (...) {
            return false;
        }
    }

private:
    struct Slot {
        std::mutex mutex;
        std::shared_ptr<Callback> callback;
    };
    static Slot& slot() {
        static Slot instance;
        return instance;
    }
};

// The callback of a process-wide low-level hook for events of one kind, installed with the hook's
// thread. The hook procedure calls swallows().
template <class Event> class HookedCallback {
public:
    using Callback = std::function<bool(const Event&)>;
    using Slot = CallbackSlot<Event>;

    ~HookedCallback() {
        thread_.abandon();
        Slot::set(nullptr);
    }

    // A hook still installed is first removed with one attempt and forgotten whatever the outcome.
    bool install(Callback callback, int hookType, HOOKPROC procedure) {
        thread_.abandon();
        Slot::set(std::make_shared<Callback>(std::move(callback)));
        if (thread_.start({hookType, procedure}))
            return true;
        Slot::set(nullptr);
        return false;
    }
    // False when the system keeps the hook; the callback then stays too.
    bool remove() {
        if (!thread_.stop())
            return false;
        Slot::set(nullptr);
        return true;
    }
    HookThread& thread() { return thread_; }
    const HookThread& thread() const { return thread_; }

    static bool swallows(const Event& event) { return Slot::swallows(event); }

private:
    HookThread thread_;
};

} // namespace win32
} // namespace platform
