// Input and KeyboardHookSource under Windows: synthetic keys reach a low-level keyboard hook
// with their extra information, the hook swallows what its callback refuses on a thread of its
// own (also while the program's own thread is blocked), and clicks land where the cursor was moved;
// the keys of an auto-checkout replay type into another program's edit control.
#include "TestHarness.h"
#include "TestSupport.h"

#include "platform/Desktop.h"
#include "platform/Input.h"
#include "platform/KeyboardHookSource.h"
#include "platform/MouseHookSource.h"
#include "platform/VirtualScreen.h"
#include "platform/win32/Win32DisplayModes.h"

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace support;

namespace {

// The middle of a window on the screen.
POINT centreOf(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// A top-level window of this thread with an edit control and a button that counts its clicks.
// One for all cases, never destroyed: without a window manager Wine waits two seconds for every
// window that goes away.
class TypingWindow {
public:
    // The window, empty, in the foreground, its edit control focused.
    static TypingWindow& shown() {
        static TypingWindow* window = new TypingWindow;
        ::SetWindowTextW(window->edit_, L"");
        ::SetForegroundWindow(window->top_);
        ::SetFocus(window->edit_);
        pumpFor(100);
        clicks = 0;
        return *window;
    }

    std::string text() const {
        wchar_t buffer[256] = {};
        ::GetWindowTextW(edit_, buffer, 256);
        return toUtf8(buffer);
    }
    POINT buttonCentre() const { return centreOf(button_); }
    static int clicks;

private:
    static constexpr int kButtonId = 101;

    TypingWindow() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &TypingWindow::procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PeltoTestTyping";
        ::RegisterClassW(&windowClass);
        top_ = ::CreateWindowExW(WS_EX_TOPMOST, L"PeltoTestTyping", L"typing", WS_POPUP | WS_VISIBLE, 600, 20,
                                 300, 160, nullptr, nullptr, windowClass.hInstance, nullptr);
        edit_ = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, top_,
                                  nullptr, windowClass.hInstance, nullptr);
        button_ =
            ::CreateWindowExW(0, L"Button", L"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 60, 100, 40,
                              top_, reinterpret_cast<HMENU>(kButtonId), windowClass.hInstance, nullptr);
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COMMAND && LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED)
            ++clicks;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    HWND top_ = nullptr;
    HWND edit_ = nullptr;
    HWND button_ = nullptr;
};
int TypingWindow::clicks = 0;

// A top-level window of this thread whose class takes double clicks, counting them. Never
// destroyed, as above.
class DoubleClickWindow {
public:
    static DoubleClickWindow& shown() {
        static DoubleClickWindow* window = new DoubleClickWindow;
        ::SetForegroundWindow(window->top_);
        pumpFor(100);
        doubleClicks = 0;
        return *window;
    }
    POINT centre() const { return centreOf(top_); }
    static int doubleClicks;

private:
    DoubleClickWindow() {
        WNDCLASSW windowClass{};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &DoubleClickWindow::procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PeltoTestDoubleClick";
        ::RegisterClassW(&windowClass);
        top_ = ::CreateWindowExW(WS_EX_TOPMOST, L"PeltoTestDoubleClick", L"double", WS_POPUP | WS_VISIBLE,
                                 600, 400, 200, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
    }
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_LBUTTONDBLCLK)
            ++doubleClicks;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    HWND top_ = nullptr;
};
int DoubleClickWindow::doubleClicks = 0;

void press(platform::Input& input, int key, std::uintptr_t extraInfo) {
    input.sendKey(key, true, extraInfo);
    input.sendKey(key, false, extraInfo);
}

// Events a hook callback saw, on whichever thread it runs.
template <class Event> class Seen {
public:
    void add(const Event& event) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(event);
        threads_.push_back(::GetCurrentThreadId());
    }
    std::vector<Event> events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    std::size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_.size();
    }
    // The one thread every event was seen on (0 when there were several or none).
    DWORD thread() const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (DWORD id : threads_) {
            if (id != threads_.front())
                return 0;
        }
        return threads_.empty() ? 0 : threads_.front();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    std::vector<DWORD> threads_;
};

} // namespace

TEST_CASE(keyboardHookSeesSyntheticKeysAndSwallowsRefusedOnes) {
    TypingWindow& window = TypingWindow::shown();
    std::unique_ptr<platform::Input> input = platform::createNativeInput();
    std::unique_ptr<platform::KeyboardHookSource> hook = platform::createNativeKeyboardHookSource();
    REQUIRE(input->isAvailable());

    Seen<platform::KeyboardHookEvent> seen;
    REQUIRE(hook->install([&](const platform::KeyboardHookEvent& event) {
        seen.add(event);
        return event.vkCode == 'B'; // the callback refuses B
    }));
    CHECK(hook->isInstalled());

    press(*input, 'A', platform::kSyntheticKeyMarker);
    press(*input, 'B', platform::kSyntheticKeyMarker);
    press(*input, 'C', 0);
    pumpUntil([&] { return seen.size() >= 6 && window.text().size() >= 2; }, 3000);

    const std::vector<platform::KeyboardHookEvent> events = seen.events();
    REQUIRE(events.size() >= 6);
    // One thread of the hook's own, not this one.
    CHECK(seen.thread() != 0);
    CHECK(seen.thread() != ::GetCurrentThreadId());
    const std::uint32_t keys[] = {'A', 'A', 'B', 'B', 'C', 'C'};
    for (int i = 0; i < 6; ++i) {
        const platform::KeyboardHookEvent& event = events[static_cast<std::size_t>(i)];
        CHECK_EQ(event.vkCode, keys[i]);
        CHECK_EQ(event.message, i % 2 == 0 ? platform::keymsg::KeyDown : platform::keymsg::KeyUp);
        CHECK_EQ(event.isUp(), i % 2 == 1);
        CHECK((event.flags & platform::keyflag::Injected) != 0);
        CHECK_EQ(event.dwExtraInfo, i < 4 ? platform::kSyntheticKeyMarker : std::uintptr_t(0));
    }
    // A and C reached the focused edit control; the swallowed B did not.
    CHECK_EQ(window.text(), std::string("ac"));

    CHECK(hook->remove());
    CHECK(!hook->isInstalled());
    CHECK(hook->remove()); // nothing installed: still true
    const std::size_t before = seen.size();
    press(*input, 'D', platform::kSyntheticKeyMarker);
    pumpUntil([&] { return window.text().size() >= 3; }, 2000);
    CHECK_EQ(seen.size(), before);
    CHECK_EQ(window.text(), std::string("acd"));
}

// The program's own thread blocked for two seconds (printing, a modal dialog) while keys arrive:
// the hook, on its own thread, still sees every key at once and swallows it.
TEST_CASE(keyboardHookKeepsWorkingWhileTheProgramThreadIsBlocked) {
    TypingWindow& window = TypingWindow::shown();
    std::unique_ptr<platform::Input> input = platform::createNativeInput();
    std::unique_ptr<platform::KeyboardHookSource> hook = platform::createNativeKeyboardHookSource();
    Seen<platform::KeyboardHookEvent> seen;
    std::atomic<ULONGLONG> lastSeenAt{0};
    REQUIRE(hook->install([&](const platform::KeyboardHookEvent& event) {
        seen.add(event);
        lastSeenAt = ::GetTickCount64();
        return true;
    }));

    std::thread sender([&] {
        ::Sleep(300);
        for (int key : {'G', 'H', 'J'})
            press(*input, key, 0);
    });
    const ULONGLONG blockedAt = ::GetTickCount64();
    ::Sleep(2000); // no message of this thread is handled meanwhile
    const ULONGLONG unblockedAt = ::GetTickCount64();
    sender.join();

    CHECK_EQ(seen.size(), std::size_t(6));
    CHECK(lastSeenAt.load() > blockedAt && lastSeenAt.load() < unblockedAt);
    pumpFor(300);
    CHECK_EQ(window.text(), std::string()); // swallowed, not merely delayed
    CHECK(hook->remove());
}

// Tasks posted to the hook run on its thread.
TEST_CASE(keyboardHookRunsPostedTasks) {
    TypingWindow& window = TypingWindow::shown();
    std::unique_ptr<platform::KeyboardHookSource> hook = platform::createNativeKeyboardHookSource();
    CHECK(!hook->post([] {}));
    Seen<platform::KeyboardHookEvent> seen;
    REQUIRE(hook->install([&](const platform::KeyboardHookEvent& event) {
        seen.add(event);
        return false;
    }));
    CHECK(hook->isInstalled());

    std::atomic<DWORD> taskThread{0};
    REQUIRE(hook->post([&] { taskThread = ::GetCurrentThreadId(); }));
    pumpUntil([&] { return taskThread.load() != 0; }, 2000);
    CHECK(taskThread.load() != 0);
    CHECK(taskThread.load() != ::GetCurrentThreadId());

    pumpFor(200);
    CHECK_EQ(seen.size(), std::size_t(0));
    CHECK_EQ(window.text(), std::string());
    CHECK(hook->remove());
    CHECK(!hook->isInstalled());
    CHECK(!hook->post([] {}));
}

// Under Wine the system calls the hook again from inside SendInput, for the key sent. A task posted
// to the hook's thread meanwhile (the scanner's tick: the silence that gives held digits back)
// never runs inside such a nested call, where the scanner, busy with the call under way, would let
// it go: it runs once the outer call has returned.
TEST_CASE(postedTasksRunBetweenHookCallsNeverInsideOne) {
    TypingWindow& window = TypingWindow::shown();
    std::unique_ptr<platform::Input> input = platform::createNativeInput();
    std::unique_ptr<platform::KeyboardHookSource> hook = platform::createNativeKeyboardHookSource();
    std::atomic<int> depth{0};
    std::atomic<bool> nested{false};
    std::atomic<int> taskDepth{-1};
    REQUIRE(hook->install([&](const platform::KeyboardHookEvent& event) {
        const int at = ++depth;
        if (at > 1)
            nested = true;
        if (event.isDown() && event.vkCode == 'P') {
            // Posted from another thread, as the scanner's worker does, before the key is sent.
            std::thread([&] { hook->post([&] { taskDepth = depth.load(); }); }).join();
            press(*input, 'Q', platform::kSyntheticKeyMarker);
        } else if (at > 1) {
            ::Sleep(50); // inside the nested call: time for the task, were it to run here
        }
        --depth;
        return true; // the window gets none of them
    }));
    press(*input, 'P', platform::kSyntheticKeyMarker);
    pumpUntil([&] { return taskDepth.load() >= 0; }, 3000);
    harness::note(nested.load() ? "the hook was called again from inside SendInput"
                                : "the hook was never called from inside SendInput");
    CHECK_EQ(taskDepth.load(), 0);
    CHECK_EQ(window.text(), std::string());
    CHECK(hook->remove());
}

TEST_CASE(keyboardHookCallbackMayRemoveTheHook) {
    TypingWindow& window = TypingWindow::shown();
    std::unique_ptr<platform::Input> input = platform::createNativeInput();
    std::unique_ptr<platform::KeyboardHookSource> hook = platform::createNativeKeyboardHookSource();
    int calls = 0;
    REQUIRE(hook->install([&](const platform::KeyboardHookEvent&) {
        ++calls;
        hook->remove();
        return true; // the first key is swallowed, and the hook is gone afterwards
    }));
    press(*input, 'E', platform::kSyntheticKeyMarker);
    pumpUntil([&] { return calls > 0; }, 2000);
    pumpFor(200);
    CHECK_EQ(calls, 1);
    CHECK(!hook->isInstalled());
    CHECK_EQ(window.text(), std::string()); // E down swallowed; its key-up alone types nothing
    press(*input, 'F', platform::kSyntheticKeyMarker);
    pumpUntil([&] { return !window.text().empty(); }, 2000);
    CHECK_EQ(window.text(), std::string("f"));
}

TEST_CASE(cursorMovesAndClicksLandOnTheWindowThere) {
    TypingWindow& window = TypingWindow::shown();
    std::unique_ptr<platform::Input> input = platform::createNativeInput();
    const POINT centre = window.buttonCentre();
    REQUIRE(input->moveCursor(centre.x, centre.y));
    int x = -1, y = -1;
    REQUIRE(input->cursorPosition(&x, &y));
    CHECK_EQ(x, static_cast<int>(centre.x));
    CHECK_EQ(y, static_cast<int>(centre.y));
    CHECK(input->sendMouseButton(platform::MouseButton::Left, true));
    CHECK(input->sendMouseButton(platform::MouseButton::Left, false));
    pumpUntil([] { return TypingWindow::clicks > 0; }, 2000);
    CHECK_EQ(TypingWindow::clicks, 1);
}

TEST_CASE(mouseHookSeesClicksAndSwallowsRefusedPresses) {
    TypingWindow& window = TypingWindow::shown();
    std::unique_ptr<platform::Input> input = platform::createNativeInput();
    std::unique_ptr<platform::MouseHookSource> hook = platform::createNativeMouseHookSource();
    const POINT centre = window.buttonCentre();
    REQUIRE(input->moveCursor(centre.x, centre.y));

    Seen<platform::MouseHookEvent> seen;
    REQUIRE(hook->install([&](const platform::MouseHookEvent& event) {
        seen.add(event);
        return event.message == platform::mousemsg::LeftButtonDown; // the press is swallowed
    }));
    CHECK(hook->isInstalled());
    input->sendMouseButton(platform::MouseButton::Left, true);
    input->sendMouseButton(platform::MouseButton::Left, false);
    const auto buttons = [&] {
        std::vector<platform::MouseHookEvent> out;
        for (const platform::MouseHookEvent& event : seen.events()) {
            if (event.message != platform::mousemsg::Move)
                out.push_back(event);
        }
        return out;
    };
    pumpUntil([&] { return buttons().size() >= 2; }, 3000);
    pumpFor(100);
    const std::vector<platform::MouseHookEvent> pressed = buttons();
    REQUIRE(pressed.size() == 2);
    CHECK_EQ(pressed[0].message, platform::mousemsg::LeftButtonDown);
    CHECK_EQ(pressed[1].message, platform::mousemsg::LeftButtonUp);
    for (const platform::MouseHookEvent& event : pressed) {
        CHECK_EQ(event.x, static_cast<int>(centre.x));
        CHECK_EQ(event.y, static_cast<int>(centre.y));
        CHECK((event.flags & platform::mouseflag::Injected) != 0);
    }
    CHECK_EQ(TypingWindow::clicks, 0); // the button never saw its press

    CHECK(hook->remove());
    CHECK(!hook->isInstalled());
    CHECK(hook->remove());
    const std::size_t before = seen.size();
    input->sendMouseButton(platform::MouseButton::Left, true);
    input->sendMouseButton(platform::MouseButton::Left, false);
    pumpUntil([] { return TypingWindow::clicks > 0; }, 2000);
    CHECK_EQ(TypingWindow::clicks, 1);
    CHECK_EQ(seen.size(), before);
}

// The keyboard hook with a mouse callback: keys and mouse buttons reach the two callbacks on the
// hook's one thread in the order they were made. A press swallowed there and sent again with the
// program's marker comes back marked and clicks at its own point, wherever the cursor went since;
// a move sent again the same way comes back marked and leaves the cursor at its point.
TEST_CASE(keyboardHookSeesTheMouseInLineWithTheKeys) {
    TypingWindow& window = TypingWindow::shown();
    std::unique_ptr<platform::Input> input = platform::createNativeInput();
    std::unique_ptr<platform::KeyboardHookSource> hook = platform::createNativeKeyboardHookSource();
    const POINT centre = window.buttonCentre();
    REQUIRE(input->moveCursor(centre.x, centre.y));

    // "k<vk>" for a key-down, "d"/"u" for the left button, "m" for a move (marked ones, once the
    // move is sent again: a button sent again with a move of the cursor may come as a move and the
    // button), "+" when it carries the marker.
    Seen<std::string> seen;
    std::atomic<bool> watchMoves{false};
    std::vector<platform::MouseHookEvent> swallowed;
    std::mutex swallowedMutex;
    REQUIRE(hook->install(
        [&](const platform::KeyboardHookEvent& event) {
            if (event.isDown())
                seen.add("k" + std::string(1, static_cast<char>(event.vkCode)));
            return false;
        },
        [&](const platform::MouseHookEvent& event) {
            const bool marked = event.dwExtraInfo == platform::kSyntheticKeyMarker;
            if (event.message == platform::mousemsg::LeftButtonDown)
                seen.add(marked ? "d+" : "d");
            else if (event.message == platform::mousemsg::LeftButtonUp)
                seen.add(marked ? "u+" : "u");
            else if (event.message == platform::mousemsg::Move && marked && watchMoves)
                seen.add("m+");
            if (marked || event.message == platform::mousemsg::Move)
                return false;
            std::lock_guard<std::mutex> lock(swallowedMutex);
            swallowed.push_back(event);
            return true; // the window sees it only when it is sent again
        }));
    press(*input, 'A', 0);
    input->sendMouseButton(platform::MouseButton::Left, true);
    input->sendMouseButton(platform::MouseButton::Left, false);
    press(*input, 'B', 0);
    pumpUntil([&] { return seen.size() >= 4; }, 3000);
    const std::vector<std::string> inOrder = {"kA", "d", "u", "kB"};
    CHECK(seen.events() == inOrder);
    CHECK(seen.thread() != 0); // one thread for keys and mouse
    CHECK(seen.thread() != ::GetCurrentThreadId());
    pumpFor(100);
    CHECK_EQ(TypingWindow::clicks, 0);

    REQUIRE(input->moveCursor(centre.x + 200, centre.y + 200));
    std::vector<platform::MouseHookEvent> again;
    {
        std::lock_guard<std::mutex> lock(swallowedMutex);
        again = swallowed;
    }
    REQUIRE(again.size() == 2);
    for (const platform::MouseHookEvent& event : again)
        CHECK(input->sendMouseEvent(event, platform::kSyntheticKeyMarker));
    pumpUntil([&] { return TypingWindow::clicks > 0 && seen.size() >= 6; }, 3000);
    CHECK_EQ(TypingWindow::clicks, 1);
    const std::vector<std::string> sentAgain = {"kA", "d", "u", "kB", "d+", "u+"};
    CHECK(seen.events() == sentAgain);
    int x = -1, y = -1;
    REQUIRE(input->cursorPosition(&x, &y));
    CHECK_EQ(x, static_cast<int>(centre.x));
    CHECK_EQ(y, static_cast<int>(centre.y));

    platform::MouseHookEvent move = again.front();
    move.message = platform::mousemsg::Move;
    move.x = centre.x + 150;
    move.y = centre.y + 120;
    watchMoves = true;
    CHECK(input->sendMouseEvent(move, platform::kSyntheticKeyMarker));
    pumpUntil([&] { return seen.size() >= 7; }, 3000);
    const std::vector<std::string> movedAgain = {"kA", "d", "u", "kB", "d+", "u+", "m+"};
    CHECK(seen.events() == movedAgain);
    REQUIRE(input->cursorPosition(&x, &y));
    CHECK_EQ(x, move.x);
    CHECK_EQ(y, move.y);
    CHECK_EQ(TypingWindow::clicks, 1);
    platform::MouseHookEvent unknown = move;
    unknown.message = 0x0210; // not a mouse message of the hook
    CHECK(!input->sendMouseEvent(unknown, platform::kSyntheticKeyMarker));

    CHECK(hook->remove());
    CHECK(!hook->isInstalled());
    REQUIRE(input->moveCursor(centre.x, centre.y));
    input->sendMouseButton(platform::MouseButton::Left, true);
    input->sendMouseButton(platform::MouseButton::Left, false);
    pumpUntil([] { return TypingWindow::clicks > 1; }, 2000);
    CHECK_EQ(TypingWindow::clicks, 2);
    CHECK_EQ(seen.size(), std::size_t(7));
}

// A mouse event sent again carries the time the hook reported, and the window tells a double click
// by those times: two clicks made 700 ms apart and sent together stay two clicks, a double click
// sent together or late stays one.
TEST_CASE(mouseEventsSentAgainKeepTheirTimes) {
    DoubleClickWindow& window = DoubleClickWindow::shown();
    std::unique_ptr<platform::Input> input = platform::createNativeInput();
    std::unique_ptr<platform::KeyboardHookSource> hook = platform::createNativeKeyboardHookSource();
    Seen<DWORD> times;
    REQUIRE(hook->install([](const platform::KeyboardHookEvent&) { return false; },
                          [&](const platform::MouseHookEvent& event) {
                              if (event.message == platform::mousemsg::LeftButtonDown &&
                                  event.dwExtraInfo == platform::kSyntheticKeyMarker)
                                  times.add(event.time);
                              return false;
                          }));
    const POINT centre = window.centre();
    const auto clicks = [&](DWORD first, DWORD apart) {
        for (DWORD at : {first, first + apart}) {
            platform::MouseHookEvent event;
            event.x = centre.x;
            event.y = centre.y;
            event.message = platform::mousemsg::LeftButtonDown;
            event.time = at;
            CHECK(input->sendMouseEvent(event, platform::kSyntheticKeyMarker));
            event.message = platform::mousemsg::LeftButtonUp;
            event.time = at + 1;
            CHECK(input->sendMouseEvent(event, platform::kSyntheticKeyMarker));
        }
    };
    const DWORD now = ::GetTickCount();
    clicks(now - 3000, 700); // made apart, sent together
    pumpUntil([&] { return times.size() >= 2; }, 3000);
    pumpFor(100);
    CHECK_EQ(DoubleClickWindow::doubleClicks, 0);
    std::vector<DWORD> expected = {now - 3000, now - 2300};
    CHECK(times.events() == expected);

    clicks(now - 900, 100); // a double click made 900 ms ago, sent now
    pumpUntil([&] { return DoubleClickWindow::doubleClicks > 0; }, 3000);
    CHECK_EQ(DoubleClickWindow::doubleClicks, 1);
    CHECK(hook->remove());
}

// Another program that ends with a low-level keyboard hook still installed: under Wine the
// program's own hook hears no key afterwards (the keys go straight to the windows), on Windows it
// goes on. Installed again (as the scanner's keep-alive mode does when the hook heard nothing for a
// second), it hears every key on both.
TEST_CASE(keyboardHookInstalledAgainAfterAnotherProgramsHookEnds) {
    TypingWindow& window = TypingWindow::shown();
    std::unique_ptr<platform::Input> input = platform::createNativeInput();
    std::unique_ptr<platform::KeyboardHookSource> hook = platform::createNativeKeyboardHookSource();
    std::atomic<int> heard{0};
    const auto listen = [&] {
        return hook->install([&](const platform::KeyboardHookEvent& event) {
            if (event.isDown())
                ++heard;
            return false;
        });
    };
    REQUIRE(listen());
    press(*input, 'A', 0);
    pumpUntil([&] { return heard.load() == 1 && window.text() == "a"; }, 3000);
    REQUIRE(heard.load() == 1);

    Child other({L"--hook-and-exit", L"300"});
    REQUIRE(other.started());
    REQUIRE(other.waitForEnd(10000));
    CHECK_EQ(other.exitCode(), DWORD(0));
    press(*input, 'B', 0);
    pumpUntil([&] { return window.text() == "ab"; }, 3000);
    pumpFor(200);
    harness::note(heard.load() == 2 ? "the hook still hears keys after the other program ended"
                                    : "the hook hears nothing after the other program ended");

    REQUIRE(listen());
    heard = 0;
    press(*input, 'C', 0);
    pumpUntil([&] { return heard.load() == 1 && window.text() == "abc"; }, 3000);
    CHECK_EQ(heard.load(), 1);
    CHECK_EQ(window.text(), std::string("abc"));
    CHECK(hook->remove());
}

// Mouse events sent again are placed over the virtual screen that the display modes give. Wine
// does not scale the metrics of a program that is not DPI-aware: there the two agree.
TEST_CASE(displayModesGiveTheVirtualScreen) {
    LARGE_INTEGER frequency{}, before{}, after{};
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&before);
    const std::vector<platform::ScreenRect> modes = platform::win32::displayModeRects();
    ::QueryPerformanceCounter(&after);
    const platform::ScreenRect metrics = platform::win32::virtualScreenMetrics();
    const long long micros = (after.QuadPart - before.QuadPart) * 1000000 / frequency.QuadPart;
    harness::note("display modes: " + std::to_string(modes.size()) + " read in " + std::to_string(micros) +
                  " us, virtual screen " + std::to_string(metrics.left) + "," + std::to_string(metrics.top) +
                  " " + std::to_string(metrics.width) + "x" + std::to_string(metrics.height));
    REQUIRE(!modes.empty());
    CHECK_EQ(static_cast<int>(modes.size()), platform::win32::monitorCount());
    CHECK(platform::boundingRect(modes) == metrics);
}

// The mouse hook installed anew alone, as the scanner's keep-alive mode does when keys came but
// no mouse event: the mouse callback still hears the buttons in line with the keys, each once,
// also while events arrive from another thread during one renewal after another; the source says
// whether its mouse side is in.
TEST_CASE(mouseHookRenewedAloneHearsButtonsInLineOnceEach) {
    TypingWindow::shown();
    std::unique_ptr<platform::Input> input = platform::createNativeInput();
    std::unique_ptr<platform::KeyboardHookSource> hook = platform::createNativeKeyboardHookSource();
    CHECK(!hook->renewMouseHook()); // nothing installed
    REQUIRE(hook->install([](const platform::KeyboardHookEvent&) { return false; }));
    CHECK(!hook->renewMouseHook()); // no mouse callback
    CHECK(!hook->isMouseInstalled());
    // The clicks land on the bare desktop, away from the window.
    REQUIRE(input->moveCursor(100, 600));

    // "k<vk>" for a key-down, "d"/"u" for the left button.
    Seen<std::string> seen;
    REQUIRE(hook->install(
        [&](const platform::KeyboardHookEvent& event) {
            if (event.isDown())
                seen.add("k" + std::string(1, static_cast<char>(event.vkCode)));
            return false;
        },
        [&](const platform::MouseHookEvent& event) {
            if (event.message == platform::mousemsg::LeftButtonDown)
                seen.add("d");
            else if (event.message == platform::mousemsg::LeftButtonUp)
                seen.add("u");
            return false;
        }));
    CHECK(hook->isMouseInstalled());
    for (int i = 0; i < 3; ++i)
        CHECK(hook->renewMouseHook());
    CHECK(hook->isInstalled());
    CHECK(hook->isMouseInstalled());
    const auto click = [&] {
        input->sendMouseButton(platform::MouseButton::Left, true);
        input->sendMouseButton(platform::MouseButton::Left, false);
    };
    press(*input, 'A', 0);
    click();
    press(*input, 'B', 0);
    pumpUntil([&] { return seen.size() >= 4; }, 3000);
    pumpFor(100);
    std::vector<std::string> expected = {"kA", "d", "u", "kB"};
    CHECK(seen.events() == expected);
    CHECK(seen.thread() != 0); // still one thread for keys and mouse

    constexpr int kRounds = 60;
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        for (int i = 0; i < kRounds; ++i) {
            press(*input, 'C', 0);
            click();
        }
        sending = false;
    });
    int renewals = 0;
    while (sending.load())
        renewals += hook->renewMouseHook() ? 1 : 0;
    sender.join();
    for (int i = 0; i < kRounds; ++i)
        expected.insert(expected.end(), {"kC", "d", "u"});
    pumpUntil([&] { return seen.size() >= expected.size(); }, 5000);
    pumpFor(200);
    harness::note(std::to_string(renewals) + " renewals while " + std::to_string(kRounds) +
                  " keys and clicks came");
    CHECK(renewals > 0);
    CHECK_EQ(seen.size(), expected.size());
    CHECK(seen.events() == expected);
    CHECK(seen.thread() != 0);
    CHECK(hook->remove());
    CHECK(!hook->renewMouseHook());
    CHECK(!hook->isMouseInstalled());
}

// The GUI thread asks for the renewal and must not hang on a hook's thread that is stuck (in a
// long call of the procedure, say): it is told no, and the renewal happens when the thread gets to
// it.
TEST_CASE(mouseHookRenewalDoesNotWaitOnAStuckHookThread) {
    std::unique_ptr<platform::KeyboardHookSource> hook = platform::createNativeKeyboardHookSource();
    REQUIRE(hook->install([](const platform::KeyboardHookEvent&) { return false; },
                          [](const platform::MouseHookEvent&) { return false; }));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> stuck{false};
    REQUIRE(hook->post([&stuck, released] {
        stuck = true;
        released.wait();
    }));
    pumpUntil([&] { return stuck.load(); }, 5000);
    REQUIRE(stuck.load());
    CHECK(!hook->renewMouseHook()); // answered, though the hook's thread never got to it
    release.set_value();
    CHECK(hook->renewMouseHook());
    CHECK(hook->remove());
}

// Another program that ends with a low-level mouse hook still installed: under Wine the program's
// mouse hook may hear nothing afterwards while its keyboard hook goes on, as when the system drops
// the mouse hook alone. Renewed alone, the mouse hook hears every button again.
TEST_CASE(mouseHookRenewedAfterAnotherProgramsMouseHookEnds) {
    TypingWindow& window = TypingWindow::shown();
    std::unique_ptr<platform::Input> input = platform::createNativeInput();
    std::unique_ptr<platform::KeyboardHookSource> hook = platform::createNativeKeyboardHookSource();
    std::atomic<int> keys{0};
    std::atomic<int> buttons{0};
    REQUIRE(hook->install(
        [&](const platform::KeyboardHookEvent& event) {
            if (event.isDown())
                ++keys;
            return false;
        },
        [&](const platform::MouseHookEvent& event) {
            if (platform::mousemsg::isButtonOrWheel(event.message))
                ++buttons;
            return false;
        }));
    const POINT centre = window.buttonCentre();
    REQUIRE(input->moveCursor(centre.x, centre.y));
    const auto click = [&] {
        input->sendMouseButton(platform::MouseButton::Left, true);
        input->sendMouseButton(platform::MouseButton::Left, false);
    };
    click();
    press(*input, 'A', 0);
    pumpUntil([&] { return buttons.load() == 2 && keys.load() == 1; }, 3000);
    REQUIRE(buttons.load() == 2);

    Child other({L"--hook-and-exit", L"300", L"mouse"});
    REQUIRE(other.started());
    REQUIRE(other.waitForEnd(10000));
    CHECK_EQ(other.exitCode(), DWORD(0));
    click();
    press(*input, 'B', 0);
    pumpUntil([&] { return TypingWindow::clicks == 2 && keys.load() == 2; }, 3000);
    pumpFor(200);
    CHECK_EQ(keys.load(), 2);
    harness::note(buttons.load() == 4 ? "the mouse hook still hears buttons after the other program ended"
                                      : "the mouse hook hears nothing after the other program ended");

    REQUIRE(hook->renewMouseHook());
    buttons = 0;
    click();
    press(*input, 'C', 0);
    pumpUntil([&] { return buttons.load() == 2 && keys.load() == 3; }, 3000);
    CHECK_EQ(buttons.load(), 2);
    CHECK_EQ(keys.load(), 3);
    CHECK(hook->remove());
}

TEST_CASE(keyNamesComeFromTheSystem) {
    std::unique_ptr<platform::Input> input = platform::createNativeInput();
    const std::string enter = input->keyName(0x1C, false);
    const std::string keypadEnter = input->keyName(0x1C, true);
    const std::string letter = input->keyName(0x1E, false);
    harness::note("names: \"" + enter + "\", \"" + keypadEnter + "\", \"" + letter + "\"");
    CHECK(!enter.empty());
    CHECK(!keypadEnter.empty());
    CHECK(enter != keypadEnter); // the extended flag is passed on
    CHECK_EQ(letter, std::string("A"));
    CHECK_EQ(input->keyName(0x00, false), std::string());
}

// What an auto-checkout replay types into the POS: the keypad's digits and point (an amount) and a
// combination with Shift, as synthetic keys, into the focused edit control of another program's
// window, read back from that control.
TEST_CASE(replayedKeysTypeIntoAnotherProgramsEdit) {
    std::unique_ptr<platform::Desktop> desktop = platform::createNativeDesktop();
    std::unique_ptr<platform::Input> input = platform::createNativeInput();
    REQUIRE(desktop->isAvailable() && input->isAvailable());
    const std::wstring title = L"PeltoDesk typing POS " + std::to_wstring(::GetCurrentProcessId());
    Child pos({L"--pos-typing", title});
    REQUIRE(pos.started());
    HWND posWindow = nullptr;
    HWND edit = nullptr;
    pumpUntil(
        [&] {
            posWindow = ::FindWindowW(kPosClass, title.c_str());
            edit = posWindow ? ::FindWindowExW(posWindow, nullptr, L"Edit", nullptr) : nullptr;
            return edit != nullptr;
        },
        15000);
    REQUIRE(edit != nullptr);
    const auto handle = [](HWND window) { return reinterpret_cast<platform::WindowHandle>(window); };
    const auto text = [&] { return desktop->windowTextByMessage(handle(edit), 256, 1000).text; };

    // Without a window manager the X server gives its focus to the window under the pointer.
    REQUIRE(input->moveCursor(kPosLeft + kPosWidth / 2, kPosTop + kPosHeight - 40));
    CHECK(desktop->forceForegroundWindow(handle(posWindow)));
    pumpUntil([&] { return desktop->foregroundWindow() == handle(posWindow); }, 2000);
    REQUIRE(desktop->foregroundWindow() == handle(posWindow));
    CHECK_EQ(desktop->windowProcessId(desktop->foregroundWindow()), static_cast<std::int64_t>(pos.pid()));

    // Windows turns the keypad's virtual keys into digits whatever the Num Lock state; Wine asks the
    // X server's keymap, which gives digits only while Num Lock is on (off on the virtual display).
    if ((::GetKeyState(VK_NUMLOCK) & 1) == 0) {
        press(*input, VK_NUMLOCK, platform::kSyntheticKeyMarker);
        pumpUntil([] { return (::GetKeyState(VK_NUMLOCK) & 1) != 0; }, 2000);
    }
    for (int key : {97, 98, 110, 101, 96}) // keypad 1, 2, point, 5, 0
        press(*input, key, platform::kSyntheticKeyMarker);
    pumpUntil([&] { return text().size() >= 5; }, 3000);
    CHECK_EQ(text(), std::string("12.50"));

    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    for (int key : {16, 65}) // Shift down, A down, then up in reverse order
        input->sendKey(key, true, platform::kSyntheticKeyMarker);
    for (int key : {65, 16})
        input->sendKey(key, false, platform::kSyntheticKeyMarker);
    pumpUntil([&] { return !text().empty(); }, 3000);
    CHECK_EQ(text(), std::string("A"));
}
