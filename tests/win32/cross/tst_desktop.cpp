// Desktop under Windows: the foreground window, its process, and handing the foreground to
// another program's window.
#include "TestHarness.h"
#include "TestSupport.h"

#include "platform/Desktop.h"

#include <memory>

using namespace support;

namespace {

// Waits until the helper process shows its window of that title.
HWND waitForPosWindow(const std::wstring& title) {
    HWND found = nullptr;
    pumpUntil(
        [&] {
            found = ::FindWindowW(kPosClass, title.c_str());
            return found != nullptr;
        },
        15000);
    return found;
}

platform::WindowHandle handleOf(HWND window) {
    return reinterpret_cast<platform::WindowHandle>(window);
}

} // namespace

TEST_CASE(foregroundGoesToAnotherProgramsWindow) {
    std::unique_ptr<platform::Desktop> desktop = platform::createNativeDesktop();
    REQUIRE(desktop->isAvailable());

    const std::wstring title = L"PeltoDesk POS " + std::to_wstring(::GetCurrentProcessId());
    Child pos({L"--pos-window", title, L"12.50"});
    REQUIRE(pos.started());
    HWND posWindow = waitForPosWindow(title);
    REQUIRE(posWindow != nullptr);
    CHECK_EQ(desktop->windowProcessId(handleOf(posWindow)), static_cast<std::int64_t>(pos.pid()));

    // This program's own window first has the foreground.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PeltoTestOwn";
    ::RegisterClassW(&windowClass);
    HWND own = ::CreateWindowExW(0, L"PeltoTestOwn", L"own", WS_POPUP | WS_VISIBLE, 600, 500, 200, 100,
                                 nullptr, nullptr, windowClass.hInstance, nullptr);
    // Without a window manager the X server gives its focus to the window under the pointer, and
    // Wine follows it.
    ::SetCursorPos(700, 550);
    pumpFor(50);
    CHECK(desktop->setForegroundWindow(handleOf(own)));
    pumpUntil([&] { return desktop->foregroundWindow() == handleOf(own); }, 2000);
    CHECK_EQ(desktop->foregroundWindow(), handleOf(own));
    CHECK_EQ(desktop->windowProcessId(desktop->foregroundWindow()),
             static_cast<std::int64_t>(::GetCurrentProcessId()));

    // The insistent way hands it to the other program's window, which stays top-most.
    CHECK(desktop->forceForegroundWindow(handleOf(posWindow)));
    pumpUntil([&] { return desktop->foregroundWindow() == handleOf(posWindow); }, 2000);
    CHECK_EQ(desktop->foregroundWindow(), handleOf(posWindow));
    CHECK_EQ(desktop->windowProcessId(desktop->foregroundWindow()), static_cast<std::int64_t>(pos.pid()));
    CHECK((::GetWindowLongW(posWindow, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
    // The own window stays until the program ends: without a window manager Wine waits two
    // seconds for every window that goes away.
}

TEST_CASE(windowsThatDoNotExistAreRefused) {
    std::unique_ptr<platform::Desktop> desktop = platform::createNativeDesktop();
    const platform::WindowHandle gone = 0x7ff0; // no window has this handle
    CHECK_EQ(desktop->windowProcessId(0), std::int64_t(0));
    CHECK_EQ(desktop->windowProcessId(gone), std::int64_t(0));
    CHECK(!desktop->setForegroundWindow(0));
    CHECK(!desktop->setForegroundWindow(gone));
    CHECK(!desktop->forceForegroundWindow(0));
    CHECK(!desktop->forceForegroundWindow(gone));
}
