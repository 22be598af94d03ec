// Desktop under Windows: the foreground window, its process, and handing the foreground to
// another program's window.
#include "TestHarness.h"
#include "TestSupport.h"

#include "platform/Desktop.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using namespace support;

namespace {

// Waits until the helper process shows its window of that title with its amount field.
HWND waitForPosWindow(const std::wstring& title) {
    HWND found = nullptr;
    pumpUntil(
        [&] {
            found = ::FindWindowW(kPosClass, title.c_str());
            return found != nullptr && ::FindWindowExW(found, nullptr, L"Edit", nullptr) != nullptr;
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
    HWND own = ::CreateWindowExW(0, L"PeltoTestOwn", L"own", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 500, 200,
                                 100, nullptr, nullptr, windowClass.hInstance, nullptr);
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

    // And back, while the other program's thread has the foreground: this thread shares its
    // input state for the moment.
    CHECK(desktop->forceForegroundWindow(handleOf(own)));
    pumpUntil([&] { return desktop->foregroundWindow() == handleOf(own); }, 2000);
    CHECK_EQ(desktop->foregroundWindow(), handleOf(own));
    CHECK((::GetWindowLongW(own, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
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

TEST_CASE(anotherProgramsAmountIsFoundAndRead) {
    std::unique_ptr<platform::Desktop> desktop = platform::createNativeDesktop();
    const std::wstring title = L"收银 POS " + std::to_wstring(::GetCurrentProcessId());
    Child pos({L"--pos-window", title, L"12.50"});
    REQUIRE(pos.started());
    REQUIRE(waitForPosWindow(title) != nullptr);

    // Found by class (in any case) and title, among the top-level windows.
    const platform::WindowHandle top = desktop->findWindow("PeltoTestPos", toUtf8(title));
    REQUIRE(top != 0);
    CHECK_EQ(desktop->findWindow("peltotestpos", toUtf8(title)), top);
    CHECK_EQ(desktop->findWindow("PeltoTestPos", toUtf8(title) + " "), platform::WindowHandle(0));
    const std::vector<platform::WindowHandle> topLevels = desktop->topLevelWindows();
    CHECK(std::find(topLevels.begin(), topLevels.end(), top) != topLevels.end());
    CHECK(std::find(topLevels.begin(), topLevels.end(), platform::WindowHandle(0)) == topLevels.end());
    CHECK_EQ(desktop->className(top), std::string("PeltoTestPos"));
    CHECK_EQ(desktop->windowText(top), toUtf8(title));
    CHECK_EQ(desktop->parentWindow(top), platform::WindowHandle(0));

    // Its controls in creation order: the label, then the amount field.
    const std::vector<platform::WindowHandle> children = desktop->descendantWindows(top);
    REQUIRE(children.size() == 2);
    CHECK_EQ(desktop->className(children[0]), std::string("Static"));
    const platform::WindowHandle amount = children[1];
    CHECK_EQ(desktop->className(amount), std::string("Edit"));
    CHECK_EQ(desktop->parentWindow(amount), top);
    CHECK(desktop->descendantWindows(amount).empty());

    // The other program's edit control answers WM_GETTEXT; the buffer size is respected.
    const platform::WindowTextReply reply = desktop->windowTextByMessage(amount, 256, 2000);
    CHECK_EQ(reply.status, platform::WindowTextReply::Answered);
    CHECK_EQ(reply.text, std::string("12.50"));
    const platform::WindowTextReply cut = desktop->windowTextByMessage(amount, 3, 2000);
    CHECK_EQ(cut.status, platform::WindowTextReply::Answered);
    CHECK_EQ(cut.text, std::string("12"));
    CHECK_EQ(desktop->windowTextByMessage(amount, 256, 0).status, platform::WindowTextReply::TimedOut);

    // Rectangles in screen pixels, and the window at a point.
    const std::optional<platform::WindowRect> frame = desktop->windowRect(top);
    REQUIRE(frame.has_value());
    CHECK_EQ(frame->left, kPosLeft);
    CHECK_EQ(frame->top, kPosTop);
    CHECK_EQ(frame->right, kPosLeft + kPosWidth);
    CHECK_EQ(frame->bottom, kPosTop + kPosHeight);
    const std::optional<platform::WindowRect> field = desktop->windowRect(amount);
    REQUIRE(field.has_value());
    CHECK_EQ(field->right - field->left, kAmountWidth);
    CHECK_EQ(field->bottom - field->top, kAmountHeight);
    CHECK(field->left >= kPosLeft + kAmountLeft && field->top >= kPosTop + kAmountTop);
    const platform::ScreenPoint inField{(field->left + field->right) / 2, (field->top + field->bottom) / 2};
    CHECK_EQ(desktop->windowAtPoint(inField), amount);
    CHECK_EQ(desktop->windowAtPoint(platform::ScreenPoint{frame->right - 5, frame->bottom - 5}), top);

    ::SetCursorPos(inField.x, inField.y);
    const std::optional<platform::ScreenPoint> cursor = desktop->cursorPosition();
    REQUIRE(cursor.has_value());
    CHECK_EQ(cursor->x, inField.x);
    CHECK_EQ(cursor->y, inField.y);
    CHECK_EQ(desktop->windowAtPoint(*cursor), amount);
}

TEST_CASE(aHungProgramIsGivenUpAfterTheTimeOut) {
    std::unique_ptr<platform::Desktop> desktop = platform::createNativeDesktop();
    const std::wstring title = L"PeltoDesk hung " + std::to_wstring(::GetCurrentProcessId());
    Child hung({L"--hung-window", title, L"30000"});
    REQUIRE(hung.started());
    REQUIRE(waitForPosWindow(title) != nullptr);
    const platform::WindowHandle top = desktop->findWindow("PeltoTestPos", toUtf8(title));
    REQUIRE(top != 0);
    const std::vector<platform::WindowHandle> children = desktop->descendantWindows(top);
    REQUIRE(children.size() == 2);

    const ULONGLONG start = ::GetTickCount64();
    const platform::WindowTextReply reply = desktop->windowTextByMessage(children[1], 256, 300);
    const ULONGLONG elapsed = ::GetTickCount64() - start;
    CHECK_EQ(reply.status, platform::WindowTextReply::TimedOut);
    CHECK(reply.text.empty());
    CHECK(elapsed < 2000);
    // The title the system keeps is read without asking the hung program.
    CHECK_EQ(desktop->windowText(top), toUtf8(title));
}

TEST_CASE(windowsThatDoNotExistAreNotRead) {
    std::unique_ptr<platform::Desktop> desktop = platform::createNativeDesktop();
    for (const platform::WindowHandle gone : {platform::WindowHandle(0), platform::WindowHandle(0x7ff0)}) {
        CHECK(desktop->descendantWindows(gone).empty());
        CHECK_EQ(desktop->className(gone), std::string());
        CHECK_EQ(desktop->windowText(gone), std::string());
        CHECK_EQ(desktop->windowTextByMessage(gone, 256, 500).status, platform::WindowTextReply::NoWindow);
        CHECK(!desktop->windowRect(gone).has_value());
        CHECK_EQ(desktop->parentWindow(gone), platform::WindowHandle(0));
    }
    CHECK_EQ(desktop->findWindow("PeltoNoSuchClass", "no such title"), platform::WindowHandle(0));
}

TEST_CASE(clientPointsConvertToTheScreenAndBack) {
    std::unique_ptr<platform::Desktop> desktop = platform::createNativeDesktop();
    const std::wstring title = L"PeltoDesk client " + std::to_wstring(::GetCurrentProcessId());
    Child pos({L"--pos-window", title, L"8.00"});
    REQUIRE(pos.started());
    REQUIRE(waitForPosWindow(title) != nullptr);
    const platform::WindowHandle top = desktop->findWindow("PeltoTestPos", toUtf8(title));
    REQUIRE(top != 0);
    const std::vector<platform::WindowHandle> children = desktop->descendantWindows(top);
    REQUIRE(children.size() == 2);
    const std::optional<platform::WindowRect> field = desktop->windowRect(children[1]);
    REQUIRE(field.has_value());

    // The amount field was placed at (kAmountLeft, kAmountTop) of the window's client area: on
    // the screen that is where its window rectangle starts.
    const std::optional<platform::ScreenPoint> onScreen =
        desktop->clientToScreen(top, platform::ScreenPoint{kAmountLeft, kAmountTop});
    REQUIRE(onScreen.has_value());
    CHECK_EQ(onScreen->x, field->left);
    CHECK_EQ(onScreen->y, field->top);
    const std::optional<platform::ScreenPoint> back = desktop->screenToClient(top, *onScreen);
    REQUIRE(back.has_value());
    CHECK_EQ(back->x, kAmountLeft);
    CHECK_EQ(back->y, kAmountTop);
    // The client area lies inside the frame.
    const std::optional<platform::WindowRect> frame = desktop->windowRect(top);
    REQUIRE(frame.has_value());
    CHECK(onScreen->x >= frame->left + kAmountLeft && onScreen->y >= frame->top + kAmountTop);

    const platform::WindowHandle gone = 0x7ff0;
    CHECK(!desktop->clientToScreen(gone, platform::ScreenPoint{1, 1}).has_value());
    CHECK(!desktop->screenToClient(0, platform::ScreenPoint{1, 1}).has_value());
}
