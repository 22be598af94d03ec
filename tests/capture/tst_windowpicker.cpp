// Picking the POS control with the mouse over the fake desktop and the fake mouse hook: the
// press, the failures, and the system cursor that every ending restores.
#include "CaptureTestSupport.h"
#include "PosWindows.h"
#include "TempProgramDir.h"
#include "capture/CaptureTimings.h"
#include "capture/IdentityLogic.h"
#include "capture/WindowPicker.h"
#include "model/settings/HwndFormData.h"
#include "window/HwndHelper.h"

#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeMouseHookSource.h"

#include <QtTest>

using capturetest::shownTexts;
using platform::FakeDesktop;
using platform::FakeMouseHookSource;
using platform::WindowHandle;

namespace {

// The calls that turned the pick cursor on or off, in order.
QStringList cursorCalls(const FakeDesktop& desktop) {
    QStringList calls;
    for (const std::string& call : desktop.calls)
        if (call.rfind("setPickCursor", 0) == 0)
            calls << QString::fromStdString(call);
    return calls;
}

const QStringList kCursorPaired{QStringLiteral("setPickCursor 1"), QStringLiteral("setPickCursor 0")};

} // namespace

class TestWindowPicker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pressPicksTheWindowUnderTheCursor_data();
    void pressPicksTheWindowUnderTheCursor();
    void refusedHookEndsAtOnce();
    void noPressInTimeGivesUp();
    void logoutAndExitEndThePick();
    void pickedControlReplacesTheStoredOne();

private:
    TempProgramDir m_programDir;
    FakeDesktop* m_desktop = nullptr;
    FakeMouseHookSource* m_source = nullptr;
    PosWindows m_pos;
    QWidget m_form;
};

void TestWindowPicker::init() {
    auto desktop = std::make_unique<FakeDesktop>();
    m_desktop = desktop.get();
    platform::installDesktop(std::move(desktop));
    auto source = std::make_unique<FakeMouseHookSource>();
    m_source = source.get();
    platform::installMouseHookSource(std::move(source));
    m_pos.desktop = m_desktop;
    HwndHelper::setTextTimeout(20);
    m_form.setGeometry(700, 50, 100, 100);
    m_form.show();
    KvUiManage::getInstance()->currentForm = &m_form;
}

void TestWindowPicker::cleanup() {
    KvUiManage::getInstance()->currentForm = nullptr;
    CaptureTimings::set(CaptureTimings());
    capturetest::closeShownTexts();
}

void TestWindowPicker::pressPicksTheWindowUnderTheCursor_data() {
    QTest::addColumn<quint32>("press");
    QTest::newRow("left button") << quint32(platform::mousemsg::LeftButtonDown);
    QTest::newRow("right button") << quint32(platform::mousemsg::RightButtonDown);
}

void TestWindowPicker::pressPicksTheWindowUnderTheCursor() {
    QFETCH(quint32, press);
    const WindowHandle top = m_pos.add(0, "TFormMain", 300, "收银台", 0, 0);
    const WindowHandle due = m_pos.add(top, "TEdit", 24, "35.80", 10, 40);
    WindowPicker picker;
    QSignalSpy picked(&picker, &WindowPicker::picked);
    QSignalSpy failed(&picker, &WindowPicker::failed);

    QVERIFY(picker.start());
    QVERIFY(picker.isPicking());
    QVERIFY(m_source->isInstalled());
    QVERIFY(m_desktop->pickCursor);
    QVERIFY(!m_form.isVisible());

    // Moves pass on; the press is swallowed and picks.
    QVERIFY(!m_source->send(platform::mousemsg::Move, 20, 50));
    m_desktop->cursor = platform::ScreenPoint{20, 50};
    QVERIFY(m_source->send(press, 20, 50));
    QTRY_COMPARE(picked.count(), 1); // from this thread's event loop, after the hook decided
    QCOMPARE(picked.at(0).at(0).value<WId>(), WId(due));
    QCOMPARE(failed.count(), 0);
    QVERIFY(!picker.isPicking());
    QVERIFY(!m_source->isInstalled());
    QCOMPARE(cursorCalls(*m_desktop), kCursorPaired);
    QVERIFY(!m_desktop->pickCursor);
    QVERIFY(m_form.isVisible());
    // The next press reaches the window under it again.
    QVERIFY(!m_source->send(press, 20, 50));
    QCOMPARE(shownTexts(), QStringList());
}

void TestWindowPicker::refusedHookEndsAtOnce() {
    m_source->refuseInstall = true;
    WindowPicker picker;
    QSignalSpy failed(&picker, &WindowPicker::failed);
    QVERIFY(!picker.start());
    QCOMPARE(failed.count(), 1);
    QVERIFY(!picker.isPicking());
    QCOMPARE(cursorCalls(*m_desktop), kCursorPaired);
    QVERIFY(!m_desktop->pickCursor);
    QVERIFY(m_form.isVisible());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("无法选择目标窗体")});
}

void TestWindowPicker::noPressInTimeGivesUp() {
    CaptureTimings timings;
    timings.pickTimeoutMs = 30;
    CaptureTimings::set(timings);
    WindowPicker picker;
    QSignalSpy picked(&picker, &WindowPicker::picked);
    QSignalSpy failed(&picker, &WindowPicker::failed);
    QVERIFY(picker.start());
    QVERIFY(!m_form.isVisible());
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(picked.count(), 0);
    QVERIFY(!m_source->isInstalled());
    QCOMPARE(cursorCalls(*m_desktop), kCursorPaired);
    QVERIFY(m_form.isVisible());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("无法选择目标窗体")});
    // A press after the time-out passes on.
    QVERIFY(!m_source->send(platform::mousemsg::LeftButtonDown));
}

void TestWindowPicker::logoutAndExitEndThePick() {
    {
        WindowPicker picker;
        QSignalSpy picked(&picker, &WindowPicker::picked);
        QSignalSpy failed(&picker, &WindowPicker::failed);
        QSignalSpy cancelled(&picker, &WindowPicker::cancelled);
        QVERIFY(picker.start());
        QVERIFY(!m_form.isVisible());
        // Logout stops capture, and with it the running pick, without a result; the form that
        // the pick hid shows again.
        IdentityLogic::getInstance()->stopMonitor();
        QVERIFY(!picker.isPicking());
        QVERIFY(!m_source->isInstalled());
        QCOMPARE(cursorCalls(*m_desktop), kCursorPaired);
        QCOMPARE(picked.count() + failed.count(), 0);
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(m_form.isVisible());
    }
    // A picker that goes away while picking (the program ends) leaves no hook and no cursor.
    m_desktop->calls.clear();
    auto* picker = new WindowPicker();
    QVERIFY(picker->start());
    delete picker;
    QVERIFY(!m_source->isInstalled());
    QCOMPARE(cursorCalls(*m_desktop), kCursorPaired);
    QVERIFY(!m_source->send(platform::mousemsg::LeftButtonDown));
    WindowPicker::cancelActive(); // nothing left to end
    QCOMPARE(cursorCalls(*m_desktop), kCursorPaired);
}

void TestWindowPicker::pickedControlReplacesTheStoredOne() {
    const WindowHandle top = m_pos.add(0, "TFormMain", 300, "收银台", 0, 0);
    const WindowHandle panel = m_pos.add(top, "TPanel", 100, "", 0, 0);
    m_pos.add(panel, "TLabel", 20, "合计", 0, 0);
    const WindowHandle due = m_pos.add(panel, "TEdit", 24, "12.50", 0, 30);
    const WindowHandle box = m_pos.add(top, "TGroupBox", 80, "", 0, 200);
    m_pos.add(box, "TEdit", 22, "", 0, 210);
    m_pos.add(top, "TStatusBar", 18, "", 0, 280);

    HwndFormData record;
    record.setProcessName(QStringLiteral("pos.exe"));
    record.setFromHwndData(HwndHelper::describeControl(due));
    QCOMPARE(record.windowList(), (QStringList{"TLabelX20", "TEditX24", "TGroupBoxX80"}));
    QCOMPARE(record.windows().size(), 3);
    QCOMPARE(record.index(), 2);

    // A control whose neighbours cannot be told (here: the last window of an otherwise empty
    // top-level window) gets no pattern; the older control's pattern does not stay with it.
    const WindowHandle lone = m_pos.add(0, "TDialog", 200, "付款", 400, 0);
    const WindowHandle field = m_pos.add(lone, "TEdit", 22, "", 400, 10);
    record.setFromHwndData(HwndHelper::describeControl(field));
    QCOMPARE(record.windowList(), QStringList());
    QCOMPARE(record.windows(), QVariantList());
    QCOMPARE(record.szPWindowName(), QStringLiteral("付款"));
    QCOMPARE(record.szClassName(), QStringLiteral("TEdit"));
    QCOMPARE(record.szWindowName(), QString());
    QCOMPARE(record.childParentStr(), QStringLiteral("TDialogX200"));
    QCOMPARE(record.index(), 0);
    QCOMPARE(record.height(), 22);
    QCOMPARE(record.processName(), QStringLiteral("pos.exe")); // not part of a pick
}

QTEST_MAIN(TestWindowPicker)
#include "tst_windowpicker.moc"
