// What a mouse move costs the scanner's hook on Windows: since the scanner watches the buttons on
// the keyboard hook's thread, that thread takes every mouse move of the system, and the system
// drops a low-level hook whose procedure answers late.
//
// The scanner hook is armed as the program arms it (ScannerHook::Start on the native
// KeyboardHookSource, its mouse side in ScannerCodes::inputMouse), and another thread moves the
// mouse with SendInput (relative moves of one pixel, without the program's marker, as a person's
// mouse), one move per millisecond. Three figures per move, in microseconds:
//   procedure  the scanner's whole mouse procedure (the record read, the callback, the call of
//              the next hook), timed by a low-level mouse hook of the bench installed on the hook's
//              own thread after the scanner's: the system calls it first, and its call of the next
//              hook runs the scanner's procedure on the same thread; its own share is given by the
//              same hook with no scanner procedure behind it ("timing hook alone");
//   callback   the scanner's mouse callback alone (a timing wrapper around the callback it
//              installs);
//   round trip one SendInput call of the sender: the system returns once the low-level hooks have
//              answered, so this is the time the system waits for them, the hook thread's wake-up
//              included (what its time-out is measured on); "no hook" is SendInput alone.
//
//   bench_mousehook [moves]      (default 20000 per phase)
#include "platform/KeyboardHookSource.h"
#include "scanner/ScannerHook.h"

#include <QCoreApplication>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::int64_t now() {
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

double microseconds(std::int64_t ticks) {
    static const double frequency = [] {
        LARGE_INTEGER value;
        ::QueryPerformanceFrequency(&value);
        return static_cast<double>(value.QuadPart);
    }();
    return static_cast<double>(ticks) * 1e6 / frequency;
}

// Durations written by one thread, read after it stopped writing.
class Samples {
public:
    void reset(std::size_t capacity) {
        values_.assign(capacity, 0);
        count_ = 0;
    }
    void add(std::int64_t ticks) {
        const std::size_t at = count_.load(std::memory_order_relaxed);
        if (at < values_.size()) {
            values_[at] = ticks;
            count_.store(at + 1, std::memory_order_release);
        }
    }
    std::size_t size() const { return count_.load(std::memory_order_acquire); }
    std::string summary() const {
        std::vector<std::int64_t> sorted(values_.begin(), values_.begin() + static_cast<long>(size()));
        if (sorted.empty())
            return "no samples";
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double share) {
            return microseconds(
                sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * sorted.size()))]);
        };
        char line[160];
        std::snprintf(line, sizeof line, "median %8.1f  p99 %8.1f  max %9.1f   (n=%zu)", at(0.5), at(0.99),
                      microseconds(sorted.back()), sorted.size());
        return line;
    }

private:
    std::vector<std::int64_t> values_;
    std::atomic<std::size_t> count_{0};
};

Samples g_procedure; // the bench's timing hook around the next hook
Samples g_callback;  // the scanner's mouse callback
Samples g_roundTrip; // SendInput of one move

LRESULT CALLBACK timingProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code != HC_ACTION || wParam != WM_MOUSEMOVE)
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    const std::int64_t start = now();
    const LRESULT result = ::CallNextHookEx(nullptr, code, wParam, lParam);
    g_procedure.add(now() - start);
    return result;
}

// The native keyboard hook source, with the mouse callback it is given timed per move.
class TimedCallbackSource : public platform::KeyboardHookSource {
public:
    TimedCallbackSource() : native_(platform::createNativeKeyboardHookSource()) {}

    using KeyboardHookSource::install;
    bool install(platform::KeyboardHookCallback callback, platform::MouseHookCallback mouse) override {
        platform::MouseHookCallback timed;
        if (mouse) {
            timed = [mouse = std::move(mouse)](const platform::MouseHookEvent& event) {
                if (event.message != platform::mousemsg::Move)
                    return mouse(event);
                const std::int64_t start = now();
                const bool swallowed = mouse(event);
                g_callback.add(now() - start);
                return swallowed;
            };
        }
        return native_->install(std::move(callback), std::move(timed));
    }
    bool remove() override { return native_->remove(); }
    bool isInstalled() const override { return native_->isInstalled(); }
    bool isMouseInstalled() const override { return native_->isMouseInstalled(); }
    bool renewMouseHook() override { return native_->renewMouseHook(); }
    bool post(std::function<void()> task) override { return native_->post(std::move(task)); }

private:
    std::unique_ptr<platform::KeyboardHookSource> native_;
};

// Runs a task on the hook's thread and waits for it.
bool onHookThread(const std::function<void()>& task) {
    std::atomic<bool> done{false};
    if (!platform::keyboardHookSource().post([&] {
            task();
            done = true;
        }))
        return false;
    while (!done.load())
        ::Sleep(1);
    return true;
}

// The bench's timing hook on the hook's thread, installed after whatever is there already.
HHOOK g_timingHook = nullptr;
bool installTimingHook() {
    return onHookThread([] {
               g_timingHook = ::SetWindowsHookExW(WH_MOUSE_LL, &timingProc, ::GetModuleHandleW(nullptr), 0);
           }) &&
           g_timingHook;
}
void removeTimingHook() {
    onHookThread([] {
        ::UnhookWindowsHookEx(g_timingHook);
        g_timingHook = nullptr;
    });
}

// Moves the mouse one pixel to and fro, one move a millisecond, each SendInput call timed.
void moveMouse(int moves) {
    std::thread sender([moves] {
        for (int i = 0; i < moves; ++i) {
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dx = i % 2 == 0 ? 1 : -1;
            input.mi.dwFlags = MOUSEEVENTF_MOVE;
            const std::int64_t start = now();
            ::SendInput(1, &input, sizeof input);
            g_roundTrip.add(now() - start);
            ::Sleep(1);
        }
    });
    sender.join();
    ::Sleep(200); // the last moves reach the hooks
}

void resetSamples(int moves) {
    g_procedure.reset(static_cast<std::size_t>(moves) + 1000);
    g_callback.reset(static_cast<std::size_t>(moves) + 1000);
    g_roundTrip.reset(static_cast<std::size_t>(moves));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;
    ::SetCursorPos(400, 400);
    platform::installKeyboardHookSource(std::make_unique<TimedCallbackSource>());
    platform::KeyboardHookSource& source = platform::keyboardHookSource();

    std::printf("bench_mousehook: %d moves per phase, one a millisecond; microseconds per move\n", moves);

    resetSamples(moves);
    moveMouse(moves);
    std::printf("no hook            round trip  %s\n", g_roundTrip.summary().c_str());

    // The keyboard hook's thread without a mouse procedure: the timing hook's own share.
    if (!source.install([](const platform::KeyboardHookEvent&) { return false; }) || !installTimingHook()) {
        std::printf("FAILED: no hook\n");
        return 1;
    }
    resetSamples(moves);
    moveMouse(moves);
    removeTimingHook();
    source.remove();
    std::printf("timing hook alone  procedure   %s\n", g_procedure.summary().c_str());
    std::printf("                   round trip  %s\n", g_roundTrip.summary().c_str());

    ScannerHook* scanner = ScannerHook::getInstance();
    scanner->setMatchString({QStringLiteral("1[0-5]\\d{16}"), QStringLiteral("(2[5-9]|30)\\d{14,22}")});
    scanner->setCallback([](int, QString) {});
    scanner->setDelayInputTime(150);
    if (!scanner->Start() || !installTimingHook()) {
        std::printf("FAILED: the scanner hook was not installed\n");
        return 1;
    }
    resetSamples(moves);
    moveMouse(moves);
    removeTimingHook();
    std::printf("scanner hook       procedure   %s\n", g_procedure.summary().c_str());
    std::printf("                   callback    %s\n", g_callback.summary().c_str());
    std::printf("                   round trip  %s\n", g_roundTrip.summary().c_str());
    const bool heard = scanner->checkMouseReceived();
    delete scanner;
    if (!heard || g_callback.size() == 0) {
        std::printf("FAILED: the scanner's mouse callback heard no move\n");
        return 1;
    }
    std::printf("DONE\n");
    return 0;
}
