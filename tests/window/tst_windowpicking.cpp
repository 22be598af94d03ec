// Picking the POS control with the mouse hook: which events are swallowed, the callback, and the
// whole pick from the click to reading the amount.
#include "PosWindows.h"
#include "TempProgramDir.h"
#include "window/HwndHelper.h"
#include "window/HwndIdentify.h"
#include "window/MouseHook.h"

#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeMouseHookSource.h"

#include <QtTest>

using platform::FakeDesktop;
using platform::FakeMouseHookSource;
using platform::WindowHandle;

class TestWindowPicking : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void swallowsOnlyButtonPresses();
    void pressWithoutCallbackPassesOn();
    void startAndStopFailures();
    void pickReadsTheClickedControl();

private:
    TempProgramDir m_programDir;
    FakeDesktop* m_desktop = nullptr;
    FakeMouseHookSource* m_source = nullptr;
    PosWindows m_pos;
};

void TestWindowPicking::init() {
    auto desktop = std::make_unique<FakeDesktop>();
    m_desktop = desktop.get();
    platform::installDesktop(std::move(desktop));
    auto source = std::make_unique<FakeMouseHookSource>();
    m_source = source.get();
    platform::installMouseHookSource(std::move(source));
    m_pos.desktop = m_desktop;
}

void TestWindowPicking::cleanup() {
    MouseHook::getInstance()->setCallback(nullptr);
}

void TestWindowPicking::swallowsOnlyButtonPresses() {
    int presses = 0;
    MouseHook* hook = MouseHook::getInstance();
    hook->setCallback([&presses] { ++presses; });
    QVERIFY(hook->Start());
    QVERIFY(m_source->isInstalled());

    QVERIFY(!m_source->send(platform::mousemsg::Move, 5, 5));
    QVERIFY(!m_source->send(platform::mousemsg::MiddleButtonDown));
    QVERIFY(!m_source->send(platform::mousemsg::MiddleButtonUp));
    QVERIFY(!m_source->send(platform::mousemsg::Wheel));
    QCOMPARE(presses, 0);
    QVERIFY(m_source->send(platform::mousemsg::LeftButtonDown));
    QCOMPARE(presses, 0); // the hook only decides; the callback runs from this thread's event loop
    QTRY_COMPARE(presses, 1);
    QVERIFY(!m_source->send(platform::mousemsg::LeftButtonUp));
    QVERIFY(m_source->send(platform::mousemsg::RightButtonDown));
    QVERIFY(!m_source->send(platform::mousemsg::RightButtonUp));
    QTRY_COMPARE(presses, 2);

    // Starting again replaces the hook; stopping removes it and presses pass on.
    QVERIFY(hook->Start());
    QVERIFY(hook->Stop());
    QVERIFY(!m_source->isInstalled());
    QVERIFY(!m_source->send(platform::mousemsg::LeftButtonDown));
    QCoreApplication::processEvents();
    QCOMPARE(presses, 2);
}

void TestWindowPicking::pressWithoutCallbackPassesOn() {
    MouseHook* hook = MouseHook::getInstance();
    hook->setCallback(nullptr);
    QVERIFY(hook->Start());
    QVERIFY(!m_source->send(platform::mousemsg::LeftButtonDown));
    QVERIFY(hook->Stop());
}

void TestWindowPicking::startAndStopFailures() {
    MouseHook* hook = MouseHook::getInstance();
    QVERIFY(hook->Stop()); // nothing installed
    QVERIFY(m_source->calls.empty());

    m_source->refuseInstall = true;
    QVERIFY(!hook->Start());
    QVERIFY(!m_source->isInstalled());

    m_source->refuseInstall = false;
    QVERIFY(hook->Start());
    m_source->refuseRemove = true;
    QVERIFY(!hook->Stop());
    QVERIFY(m_source->isInstalled());
    m_source->refuseRemove = false;
    QVERIFY(hook->Stop());
}

void TestWindowPicking::pickReadsTheClickedControl() {
    const WindowHandle top = m_pos.add(0, "TFormMain", 600, "收银台", 0, 0);
    const WindowHandle panel = m_pos.add(top, "TPanel", 100, "", 0, 0);
    m_pos.add(panel, "TLabel", 20, "应收", 0, 0);
    const WindowHandle due = m_pos.add(panel, "TEdit", 24, "数量2 金额12.50", 0, 40);
    m_pos.add(panel, "TLabel", 20, "实收", 0, 70);
    // Another program's window lies over the POS elsewhere.
    m_pos.add(0, "Notepad", 100, "记事本", 200, 200);

    MouseHook* hook = MouseHook::getInstance();
    WId picked = 0;
    int calls = 0;
    QThread* callbackThread = nullptr;
    hook->setCallback([&] {
        ++calls;
        callbackThread = QThread::currentThread();
        hook->Stop();
        picked = HwndHelper::getHwndForCursor();
    });
    QVERIFY(hook->Start());
    m_desktop->cursor = platform::ScreenPoint{30, 50};
    QVERIFY(m_source->send(platform::mousemsg::LeftButtonDown, 30, 50));
    QTRY_COMPARE(calls, 1);
    QCOMPARE(callbackThread, QThread::currentThread());
    QVERIFY(!m_source->send(platform::mousemsg::LeftButtonDown, 30, 50)); // the hook is gone
    QCOMPARE(picked, WId(due));

    *HwndIdentify::getInstance() = HwndHelper::describeControl(picked);
    QCOMPARE(HwndIdentify::getInstance()->getResult(), QStringLiteral("12.50"));

    m_desktop->cursor = std::nullopt;
    QCOMPARE(HwndHelper::getHwndForCursor(), WId(0));
    m_desktop->cursor = platform::ScreenPoint{250, 250};
    QCOMPARE(HwndHelper::getClassName(HwndHelper::getHwndForCursor()), QStringLiteral("Notepad"));
    QCOMPARE(HwndHelper::getHwndAtPoint(QPoint(900, 900)), WId(0));
}

QTEST_MAIN(TestWindowPicking)
#include "tst_windowpicking.moc"
