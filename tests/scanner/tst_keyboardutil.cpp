#include "KeyboardUtil.h"
#include "TempProgramDir.h"
#include "platform/Input.h"
#include "platform/KeyboardHookSource.h"
#include "platform/fake/FakeInput.h"
#include "scanner/ScannerHook.h"

#include <QtTest>

using Kind = platform::FakeInput::Kind;

class TestKeyboardUtil : public QObject {
    Q_OBJECT
private slots:
    // Runs first: the native backends, before the fake is installed.
    void nativeBackendsAreUnavailable();
    void keysCarryTheMarker();
    void combination();
    void mouseClick();
    void unavailableInputSendsNothing();
    void keyNames_data();
    void keyNames();

private:
    platform::FakeInput& fake();

    TempProgramDir m_programDir;
    platform::FakeInput* m_fake = nullptr;
};

platform::FakeInput& TestKeyboardUtil::fake() {
    if (!m_fake) {
        auto fake = std::make_unique<platform::FakeInput>();
        m_fake = fake.get();
        platform::installInput(std::move(fake));
    }
    m_fake->clear();
    m_fake->setAvailable(true);
    return *m_fake;
}

void TestKeyboardUtil::nativeBackendsAreUnavailable() {
    platform::KeyboardHookEvent enter;
    enter.scanCode = 0x1C;
#ifdef Q_OS_WIN
    // The Win32 backends need no display server: they are always there (tst_scannerhook runs the
    // hook). The key's name is the system's own: Windows says "Enter", Wine "Return".
    QVERIFY(platform::input().isAvailable());
    QVERIFY2(QStringList({"Enter", "Return"}).contains(KeyboardUtil::LparamToString(enter)),
             qPrintable(KeyboardUtil::LparamToString(enter)));
    return;
#endif
    QVERIFY(!platform::input().isAvailable());
    QVERIFY(!KeyboardUtil::PressKey('A'));
    QVERIFY(!KeyboardUtil::MouseClick(1, 2));
    // Key names need no display server.
    QCOMPARE(KeyboardUtil::LparamToString(enter), QStringLiteral("Enter"));

    // The hook cannot be installed: the scanner reports a failed start.
    QVERIFY(!platform::keyboardHookSource().install([](const platform::KeyboardHookEvent&) { return true; }));
    ScannerHook* hook = ScannerHook::getInstance();
    QVERIFY(!hook->Start());
    QVERIFY(hook->Stop());
    delete hook;
}

void TestKeyboardUtil::keysCarryTheMarker() {
    platform::FakeInput& input = fake();
    QVERIFY(KeyboardUtil::DownKey(0x141)); // only the low 8 bits are a key code
    QVERIFY(KeyboardUtil::UpKey('A'));
    QVERIFY(KeyboardUtil::PressKey(13));
    const auto events = input.events();
    QCOMPARE(events.size(), std::size_t(4));
    const Kind kinds[] = {Kind::KeyDown, Kind::KeyUp, Kind::KeyDown, Kind::KeyUp};
    const int keys[] = {'A', 'A', 13, 13};
    for (std::size_t i = 0; i < events.size(); ++i) {
        QCOMPARE(events[i].kind, kinds[i]);
        QCOMPARE(events[i].virtualKey, keys[i]);
        QCOMPARE(events[i].extraInfo, platform::kSyntheticKeyMarker);
    }
}

void TestKeyboardUtil::combination() {
    platform::FakeInput& input = fake();
    QVERIFY(KeyboardUtil::PressKey(std::vector<int>{}));
    QVERIFY(input.events().empty());

    QVERIFY(KeyboardUtil::PressKey(std::vector<int>{0x11, 0x10, 'S'}));
    QString sequence;
    for (const auto& event : input.events()) {
        QCOMPARE(event.extraInfo, platform::kSyntheticKeyMarker);
        sequence += QString::number(event.virtualKey) + (event.kind == Kind::KeyDown ? "v " : "^ ");
    }
    QCOMPARE(sequence, QStringLiteral("17v 16v 83v 83^ 16^ 17^ "));
}

void TestKeyboardUtil::mouseClick() {
    platform::FakeInput& input = fake();
    QVERIFY(KeyboardUtil::MouseClick(640, 480));
    const auto events = input.events();
    QCOMPARE(events.size(), std::size_t(3));
    QCOMPARE(events[0].kind, Kind::MouseMove);
    QCOMPARE(events[1].kind, Kind::ButtonDown);
    QCOMPARE(events[2].kind, Kind::ButtonUp);
    for (const auto& event : events) {
        QCOMPARE(event.x, 640);
        QCOMPARE(event.y, 480);
        QCOMPARE(event.button, platform::MouseButton::Left);
        QCOMPARE(event.extraInfo, std::uintptr_t(0));
    }
    int x = 0, y = 0;
    QVERIFY(input.cursorPosition(&x, &y));
    QCOMPARE(x, 640); // the cursor stays at the point
}

void TestKeyboardUtil::unavailableInputSendsNothing() {
    platform::FakeInput& input = fake();
    input.setAvailable(false);
    QVERIFY(!KeyboardUtil::PressKey('A'));
    QVERIFY(!KeyboardUtil::PressKey(std::vector<int>{0x11, 'C'}));
    QVERIFY(!KeyboardUtil::MouseClick(1, 1));
    QVERIFY(input.events().empty());
}

void TestKeyboardUtil::keyNames_data() {
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("name");
    const uint extended = platform::keyflag::Extended;
    QTest::newRow("Enter") << 0x1Cu << 0u << "Enter";
    QTest::newRow("keypad Enter") << 0x1Cu << extended << "Num Enter";
    QTest::newRow("Ctrl") << 0x1Du << 0u << "Ctrl";
    QTest::newRow("right Ctrl") << 0x1Du << extended << "Right Ctrl";
    QTest::newRow("keypad 8") << 0x48u << 0u << "Num 8";
    QTest::newRow("Up arrow") << 0x48u << extended << "Up";
    QTest::newRow("keypad /") << 0x35u << extended << "Num /";
    QTest::newRow("/") << 0x35u << 0u << "/";
    QTest::newRow("digit 1") << 0x02u << 0u << "1";
    QTest::newRow("digit 0") << 0x0Bu << 0u << "0";
    QTest::newRow("letter A") << 0x1Eu << 0u << "A";
    QTest::newRow("letter M") << 0x32u << 0u << "M";
    QTest::newRow("F1") << 0x3Bu << 0u << "F1";
    QTest::newRow("F12") << 0x58u << 0u << "F12";
    QTest::newRow("Esc") << 0x01u << 0u << "Esc";
    QTest::newRow("Pause") << 0x45u << 0u << "Pause";
    QTest::newRow("Num Lock") << 0x45u << extended << "Num Lock";
    QTest::newRow("unknown") << 0x7Fu << 0u << "";
}

void TestKeyboardUtil::keyNames() {
    QFETCH(uint, scanCode);
    QFETCH(uint, flags);
    QFETCH(QString, name);
    fake();
    platform::KeyboardHookEvent record;
    record.vkCode = 0; // the name follows the scan code, not the virtual key
    record.scanCode = scanCode;
    record.flags = flags;
    QCOMPARE(KeyboardUtil::LparamToString(record), name);
}

QTEST_MAIN(TestKeyboardUtil)
#include "tst_keyboardutil.moc"
