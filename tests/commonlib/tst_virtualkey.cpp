#include "VirtualKey.h"
#include "platform/VirtualKeys.h"

#include <QKeyEvent>
#include <QtTest>

class TestVirtualKey : public QObject {
    Q_OBJECT
private slots:
    void keyEvents_data();
    void keyEvents();
    void roundTripThroughQt();
    void names_data();
    void names();
    void keysyms();
};

void TestVirtualKey::keyEvents_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("virtualKey");
    const int none = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    QTest::newRow("Return") << int(Qt::Key_Return) << none << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << 13;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << none << 27;
    QTest::newRow("0") << int(Qt::Key_0) << none << 48;
    QTest::newRow("9") << int(Qt::Key_9) << none << 57;
    QTest::newRow("keypad 0") << int(Qt::Key_0) << keypad << 0x60;
    QTest::newRow("keypad 7") << int(Qt::Key_7) << keypad << 0x67;
    QTest::newRow("keypad .") << int(Qt::Key_Period) << keypad << 0x6E;
    QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << keypad << 0x6A;
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << keypad << 0x6B;
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << keypad << 0x6D;
    QTest::newRow("keypad /") << int(Qt::Key_Slash) << keypad << 0x6F;
    QTest::newRow("main .") << int(Qt::Key_Period) << none << 0xBE;
    QTest::newRow("main -") << int(Qt::Key_Minus) << none << 0xBD;
    QTest::newRow("shift 1 is !") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 49;
    QTest::newRow("shift 8 is *") << int(Qt::Key_Asterisk) << int(Qt::ShiftModifier) << 56;
    QTest::newRow("shift = is +") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << 0xBB;
    QTest::newRow("A") << int(Qt::Key_A) << none << 65;
    QTest::newRow("ctrl S") << int(Qt::Key_S) << int(Qt::ControlModifier) << 83;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << 112;
    QTest::newRow("F12") << int(Qt::Key_F12) << none << 123;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << 8;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 46;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << 32;
    QTest::newRow("Control") << int(Qt::Key_Control) << int(Qt::ControlModifier) << 17;
    QTest::newRow("unknown") << int(Qt::Key_MediaPlay) << none << 0;
}

void TestVirtualKey::keyEvents() {
    QFETCH(int, qtKey);
    QFETCH(int, modifiers);
    QFETCH(int, virtualKey);
    QKeyEvent event(QEvent::KeyPress, qtKey, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(VirtualKey::fromKeyEvent(&event), virtualKey);
    QCOMPARE(VirtualKey::fromKeyEvent(nullptr), 0);
}

void TestVirtualKey::roundTripThroughQt() {
    // Every code the table knows turns into a Qt key that reads back as the same code, so key
    // events made inside the program (the on-screen keypad) are read like real ones.
    for (int code = 1; code < 256; ++code) {
        Qt::KeyboardModifiers modifiers;
        const int qtKey = VirtualKey::toQtKey(code, &modifiers);
        if (qtKey == 0)
            continue;
        const int back = VirtualKey::fromQtKey(qtKey, modifiers);
        const bool sideSpecific = code >= platform::vk::LShift && code <= platform::vk::RMenu;
        if (sideSpecific || code == platform::vk::RWin)
            continue; // the side of a modifier is not in a Qt key
        QCOMPARE(back, code);
    }
}

void TestVirtualKey::names_data() {
    QTest::addColumn<int>("virtualKey");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<QString>("name");
    QTest::newRow("Enter") << 13 << false << "Enter";
    QTest::newRow("keypad Enter") << 13 << true << "Num Enter";
    QTest::newRow("Esc") << 27 << false << "Esc";
    QTest::newRow("F1") << 112 << false << "F1";
    QTest::newRow("F24") << 135 << false << "F24";
    QTest::newRow("digit") << 53 << false << "5";
    QTest::newRow("letter") << 81 << false << "Q";
    QTest::newRow("keypad digit") << 0x61 << false << "Num 1";
    QTest::newRow("right ctrl") << 17 << true << "Right Ctrl";
    QTest::newRow("high bits ignored") << (0x100 | 13) << false << "Enter";
    QTest::newRow("unknown") << 0x07 << false << "";
}

void TestVirtualKey::names() {
    QFETCH(int, virtualKey);
    QFETCH(bool, extended);
    QFETCH(QString, name);
    QCOMPARE(VirtualKey::keyName(virtualKey, extended), name);
}

void TestVirtualKey::keysyms() {
    QCOMPARE(platform::virtualKeyToKeysym(13), 0xff0du);
    QCOMPARE(platform::virtualKeyToKeysym(65), 0x61u);
    QCOMPARE(platform::virtualKeyToKeysym(0x60), 0xffb0u);
    QCOMPARE(platform::virtualKeyToKeysym(112), 0xffbeu);
    QCOMPARE(platform::virtualKeyToKeysym(0x07), 0u);
    for (int code : {8, 9, 13, 27, 32, 48, 57, 65, 90, 0x60, 0x69, 112, 123, 0xBA, 0xDE, 46})
        QCOMPARE(platform::keysymToVirtualKey(platform::virtualKeyToKeysym(code)), code);
    QCOMPARE(platform::keysymToVirtualKey(0xff8d), 13); // keypad Enter
}

QTEST_MAIN(TestVirtualKey)
#include "tst_virtualkey.moc"
