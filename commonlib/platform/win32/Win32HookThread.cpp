#include "Win32HookThread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform {
namespace win32 {

namespace {
// Thread messages of the hook's loop.
constexpr UINT kRunTasks = WM_APP + 1;
constexpr UINT kUnhook = WM_APP + 2; // wParam 1: end the thread even when the system refuses
constexpr UINT kRenewSecond = WM_APP + 3;
// How long renewSecond() waits at most for the hook's thread.
constexpr long kRenewWaitMs = 1000;
} // namespace

struct HookThread::State {
    std::mutex mutex;
    std::condition_variable changed;
    DWORD threadId = 0;
    HHOOK hook = nullptr;
    HHOOK second = nullptr;
    HookThread::Hook secondProcedure; // what the second hook is installed with, also when refused
    bool ready = false;               // the thread has told whether the hook was installed
    bool ended = false;               // the thread's loop is over
    std::deque<std::function<void()>> tasks;
    int unhookAnswers = 0;
    bool unhooked = false; // the latest attempt's outcome
    int renewAnswers = 0;
    bool renewed = false; // the latest renewal's outcome
};

namespace {

// Removes one hook; true also when the system no longer knows it (a hook it dropped may be gone as
// a handle too).
bool removeHook(HHOOK hook) {
    return ::UnhookWindowsHookEx(hook) || ::GetLastError() == ERROR_INVALID_HOOK_HANDLE;
}

// Removes the hook under the state's lock; true when none is left.
bool unhookLocked(HookThread::State& state) {
    if (state.second && removeHook(state.second))
        state.second = nullptr;
    if (state.hook && removeHook(state.hook))
        state.hook = nullptr;
    if (state.hook || state.second)
        return false;
    state.tasks.clear();
    return true;
}

HHOOK setHook(const HookThread::Hook& hook) {
    if (!hook.procedure)
        return nullptr;
    return ::SetWindowsHookExW(hook.type, hook.procedure,
                               moduleOf(reinterpret_cast<const void*>(hook.procedure)), 0);
}

// On the hook's thread: installs the second hook anew, then removes the old one. Nothing of the
// hook's thread runs between the two calls, so the procedure is never called for both hooks nor
// for neither. True when the new hook is the one installed.
bool renewSecondOnHookThread(HookThread::State& state) {
    HHOOK old;
    HookThread::Hook procedure;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.hook)
            return false;
        old = state.second;
        procedure = state.secondProcedure;
    }
    const HHOOK fresh = setHook(procedure);
    if (!fresh)
        return false;
    if (old && !removeHook(old)) {
        // The old hook stays: the new one goes again, so that no event reaches both (one the
        // system kept all the same goes with the thread).
        ::UnhookWindowsHookEx(fresh);
        return false;
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    state.second = fresh;
    return true;
}

void runHookThread(std::shared_ptr<HookThread::State> state, HookThread::Hook first,
                   HookThread::Hook second) {
    MSG message;
    // The thread's message queue exists before anyone is told the thread id.
    ::PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    HHOOK hook = setHook(first);
    HHOOK secondHook = hook ? setHook(second) : nullptr;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->threadId = ::GetCurrentThreadId();
        state->hook = hook;
        state->second = secondHook;
        state->secondProcedure = second;
        state->ready = true;
        state->ended = hook == nullptr;
    }
    state->changed.notify_all();
    if (!hook)
        return;

    // The hook procedure is called from inside GetMessageW, between the messages below.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == nullptr && message.message == kRunTasks) {
            std::deque<std::function<void()>> tasks;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                tasks.swap(state->tasks);
            }
            for (std::function<void()>& task : tasks)
                task();
            continue;
        }
        if (message.hwnd == nullptr && message.message == kRenewSecond) {
            const bool renewed = renewSecondOnHookThread(*state);
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->renewed = renewed;
                ++state->renewAnswers;
            }
            state->changed.notify_all();
            continue;
        }
        if (message.hwnd == nullptr && message.message == kUnhook) {
            bool removed;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                removed = unhookLocked(*state);
                state->unhooked = removed;
                ++state->unhookAnswers;
            }
            state->changed.notify_all();
            if (removed || message.wParam == 1)
                break;
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->tasks.clear();
        state->ended = true;
    }
    state->changed.notify_all();
}

} // namespace

HMODULE moduleOf(const void* address) {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(address), &module);
    return module;
}

HookThread::HookThread() : state_(std::make_shared<State>()) {}

HookThread::~HookThread() {
    abandon();
}

MouseHookEvent mouseEventOf(WPARAM message, const MSLLHOOKSTRUCT& record) {
    MouseHookEvent event;
    event.x = record.pt.x;
    event.y = record.pt.y;
    event.mouseData = record.mouseData;
    event.flags = record.flags;
    event.time = record.time;
    event.dwExtraInfo = static_cast<std::uintptr_t>(record.dwExtraInfo);
    event.message = static_cast<std::uint32_t>(message);
    return event;
}

bool HookThread::start(Hook hook, Hook second) {
    abandon();
    {
        // post() comes from other threads (the scanner's worker) and reads the state at any time.
        std::lock_guard<std::mutex> guard(stateGuard_);
        state_ = std::make_shared<State>();
    }
    thread_ = std::thread(&runHookThread, state_, hook, second);
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->ready; });
    if (state_->hook)
        return true;
    lock.unlock();
    thread_.join();
    return false;
}

bool HookThread::running() const {
    if (!thread_.joinable())
        return false;
    std::lock_guard<std::mutex> lock(state_->mutex);
    return !state_->ended;
}

bool HookThread::secondInstalled() const {
    if (!thread_.joinable())
        return false;
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->second != nullptr;
}

bool HookThread::renewSecond() {
    if (!thread_.joinable())
        return false;
    if (onHookThread())
        return renewSecondOnHookThread(*state_);
    std::unique_lock<std::mutex> lock(state_->mutex);
    if (state_->ended || !state_->hook || !state_->secondProcedure.procedure)
        return false;
    const int answers = state_->renewAnswers;
    const DWORD threadId = state_->threadId;
    lock.unlock();
    if (!::PostThreadMessageW(threadId, kRenewSecond, 0, 0))
        return false;
    lock.lock();
    // The hook's thread answers between two events; one that does not answer in time is stuck, and
    // the caller (the GUI thread) does not wait on it: the renewal then happens when it gets to it.
    state_->changed.wait_for(lock, std::chrono::milliseconds(kRenewWaitMs),
                             [&] { return state_->ended || state_->renewAnswers > answers; });
    return state_->renewAnswers > answers && state_->renewed;
}

bool HookThread::onHookThread() const {
    if (!thread_.joinable())
        return false;
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->threadId == ::GetCurrentThreadId();
}

bool HookThread::post(std::function<void()> task) {
    if (!task)
        return false;
    std::shared_ptr<State> state;
    {
        std::lock_guard<std::mutex> guard(stateGuard_);
        state = state_;
    }
    DWORD threadId;
    {
        // A state whose thread never installed its hook, or has ended, takes no task.
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->ended || !state->hook)
            return false;
        state->tasks.push_back(std::move(task));
        threadId = state->threadId;
    }
    return ::PostThreadMessageW(threadId, kRunTasks, 0, 0) != FALSE;
}

bool HookThread::stop() {
    return requestStop(false);
}

void HookThread::abandon() {
    requestStop(true);
}

bool HookThread::requestStop(bool force) {
    if (!thread_.joinable())
        return true;
    if (onHookThread()) {
        // Inside the procedure: the loop cannot be waited for from here.
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            if (!unhookLocked(*state_) && !force)
                return false;
        }
        ::PostQuitMessage(0);
        thread_.detach();
        return true;
    }
    std::unique_lock<std::mutex> lock(state_->mutex);
    if (!state_->ended) {
        const int answers = state_->unhookAnswers;
        const DWORD threadId = state_->threadId;
        lock.unlock();
        const bool posted = ::PostThreadMessageW(threadId, kUnhook, force ? 1 : 0, 0) != FALSE;
        lock.lock();
        if (posted)
            state_->changed.wait(lock, [&] { return state_->ended || state_->unhookAnswers > answers; });
        if (!state_->ended && !state_->unhooked && !force)
            return false; // the system keeps the hook; so does this thread, for a later try
    }
    lock.unlock();
    thread_.join();
    return true;
}

} // namespace win32
} // namespace platform
