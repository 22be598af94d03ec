// The on-screen keypad typing into the focused edit as numeric-keypad key events, the line edit
// that reports its focus and paints its caption, and the key capture edit bound to a hot key.

#include "AppInfo.h"
#include "HeldDebounce.h"
#include "TempProgramDir.h"
#include "VirtualKey.h"
#include "ui/Button.h"
#include "ui/KeyEditText.h"
#include "ui/Keyboard.h"
#include "ui/LeftTextEdit.h"
#include "ui/UiTimings.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The shape of the settings' hot-key record: three stored properties and the defaults it was
// made with.
class FakeHotkey : public QObject {
    Q_OBJECT
    Q_PROPERTY(int nativeKey MEMBER nativeKey)
    Q_PROPERTY(int nativeMods MEMBER nativeMods)
    Q_PROPERTY(int tag MEMBER tag)
    Q_PROPERTY(QString keyText MEMBER keyText)
public:
    FakeHotkey(QObject* parent, const QString& hotkeyName, int hotkeyTag, int defaultKey, int defaultMods,
               const QString& defaultText)
        : QObject(parent), name(hotkeyName), defaultKeyText(defaultText), defaultNativeKey(defaultKey),
          defaultNativeMods(defaultMods), tag(hotkeyTag) {}

    QString name;
    QString defaultKeyText;
    int defaultNativeKey;
    int defaultNativeMods;
    int nativeKey = 0;
    int nativeMods = 0;
    int tag = 0;
    QString keyText;
};

// Records the virtual-key codes of the key events a widget receives, as the program reads them.
class KeyRecorder : public QObject {
public:
    QList<int> pressed;
    QList<int> released;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            pressed << VirtualKey::fromKeyEvent(static_cast<QKeyEvent*>(event));
        } else if (event->type() == QEvent::KeyRelease) {
            released << VirtualKey::fromKeyEvent(static_cast<QKeyEvent*>(event));
        }
        return false;
    }
};

// A checkout-like page: an amount edit with the amount rule, another edit and the keypad.
struct Page {
    QWidget window;
    LeftTextEdit* amount;
    QLineEdit* other;
    Keyboard* keypad;

    Page() {
        auto* layout = new QVBoxLayout(&window);
        amount = new LeftTextEdit(&window);
        amount->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^\\d{0,7}(\\.\\d{0,2})?$")), amount));
        other = new QLineEdit(&window);
        keypad = new Keyboard(&window);
        layout->addWidget(amount);
        layout->addWidget(other);
        layout->addWidget(keypad);
        QObject::connect(amount, &LeftTextEdit::focus, keypad, [this] { keypad->setTarget(amount); });
        window.show();
        window.activateWindow();
    }

    QAbstractButton* button(const char* name) const { return keypad->findChild<QAbstractButton*>(name); }
    void press(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    void type(const QList<const char*>& names) const {
        for (const char* name : names) {
            press(name);
        }
    }
};

} // namespace

class TestKeypad : public QObject {
    Q_OBJECT
private:
    TempProgramDir m_dir;

private slots:
    void initTestCase() {
        initAppResources();
        UiTimings timings;
        timings.buttonDebounceMs = 100;
        timings.toastFadeMs = 10;
        timings.toastStayMs = 10;
        UiTimings::set(timings);
    }

    // Clicking the keypad leaves the focus in the edit, which takes the keys as typed keys: the
    // amount rule refuses a third decimal, Backspace deletes, "清空" empties without a key.
    void typesIntoTheFocusedAmount() {
        Page page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        page.amount->setFocus();
        QTRY_VERIFY(page.amount->hasFocus());
        KeyRecorder keys;
        page.amount->installEventFilter(&keys);

        page.type({"btnOne", "btnTwo", "btnDot", "btnThree", "btnFour", "btnFive"});
        QCOMPARE(page.amount->text(), QStringLiteral("12.34"));
        QVERIFY(page.amount->hasFocus());
        QCOMPARE(keys.pressed, (QList<int>{97, 98, 110, 99, 100, 101}));
        QCOMPARE(keys.released, keys.pressed);

        page.press("btnBack");
        QCOMPARE(page.amount->text(), QStringLiteral("12.3"));
        QCOMPARE(keys.pressed.last(), 8);
        page.type({"btnZero", "btnSix", "btnSeven", "btnEight", "btnNight", "btnFour", "btnFive"});
        QCOMPARE(page.amount->text(), QStringLiteral("12.30"));

        QSignalSpy changed(page.amount, &QLineEdit::textChanged);
        const int keyCount = keys.pressed.size();
        page.press("btnClear");
        QCOMPARE(page.amount->text(), QString());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(keys.pressed.size(), keyCount);

        page.type(
            {"btnSeven", "btnEight", "btnNight", "btnZero", "btnSix", "btnFive", "btnFour", "btnThree"});
        QCOMPARE(page.amount->text(), QStringLiteral("7890654"));
    }

    // A target that lost the focus gets it back before the key; without a target the key goes to
    // whatever has the focus; a deleted target is forgotten.
    void targetsAndFocus() {
        Page page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        page.amount->setFocus();
        QTRY_VERIFY(page.amount->hasFocus());
        QCOMPARE(page.keypad->target(), page.amount);

        page.other->setFocus();
        QTRY_VERIFY(page.other->hasFocus());
        page.press("btnNight");
        QVERIFY(page.amount->hasFocus());
        QCOMPARE(page.amount->text(), QStringLiteral("9"));
        QCOMPARE(page.other->text(), QString());

        page.keypad->setTarget(nullptr);
        page.other->setFocus();
        QTRY_VERIFY(page.other->hasFocus());
        page.type({"btnFive", "btnClear"});
        QCOMPARE(page.other->text(), QStringLiteral("5"));
        QCOMPARE(page.amount->text(), QStringLiteral("9"));

        auto* gone = new QLineEdit(&page.window);
        page.keypad->setTarget(gone);
        delete gone;
        QVERIFY(!page.keypad->target());
        page.type({"btnOne", "btnClear"});
        QCOMPARE(page.other->text(), QStringLiteral("51"));
    }

    void functionAndCheckoutButtons() {
        Page page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        QSignalSpy functions(page.keypad, &Keyboard::Function);
        QSignalSpy checkouts(page.keypad, &Keyboard::Checkout);
        page.press("btnSubmit");
        QCOMPARE(functions.count(), 1);
        QCOMPARE(functions.last().at(0).toInt(), 0);

        QCOMPARE(static_cast<QAbstractButton*>(page.keypad->checkoutButton()), page.button("btnCheckout"));
        page.keypad->checkoutButton()->limitClick();
        QCOMPARE(checkouts.count(), 1);
        // A second press within the debounce interval is refused.
        {
            const HeldDebounce held;
            page.press("btnCheckout");
            QCOMPARE(checkouts.count(), 1);
        }
        QTest::qWait(UiTimings::current().buttonDebounceMs + 20);
        page.press("btnCheckout");
        QCOMPARE(checkouts.count(), 2);
        QCOMPARE(functions.count(), 1);

        for (QAbstractButton* button : page.keypad->findChildren<QAbstractButton*>()) {
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        }
    }

    void leftTextEditReportsFocusAndPaintsItsCaption() {
        Page page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        page.other->setFocus();
        QTRY_VERIFY(page.other->hasFocus());
        QSignalSpy focus(page.amount, &LeftTextEdit::focus);

        QTest::mouseClick(page.amount, Qt::LeftButton);
        QTRY_VERIFY(page.amount->hasFocus());
        QCOMPARE(focus.count(), 1);
        QTest::keyClick(page.amount, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(!page.amount->hasFocus());
        page.other->setFocus();
        QTest::keyClick(page.other, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(page.amount->hasFocus());
        QCOMPARE(focus.count(), 2);

        const QImage plain = page.amount->grab().toImage();
        page.amount->setLeftText(QStringLiteral("WWW"));
        QCOMPARE(page.amount->property("leftText").toString(), QStringLiteral("WWW"));
        const QImage captioned = page.amount->grab().toImage();
        QVERIFY(plain != captioned);
    }

    // "12.50" typed into the right-aligned amount and at once a drag over it from its end to its
    // start, before the field painted the last keys (a loaded machine, keys given back by the
    // scanner hook): the whole text is selected, not "12." (the press was measured against the
    // text as last painted, and "9" typed then made 950.00 of it).
    void leftTextEditTakesAPressInTheTextAsTyped() {
        LeftTextEdit field;
        field.resize(320, 64);
        field.setStyleSheet(QStringLiteral("padding-left:100px;padding-right:5px;"));
        field.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QTest::keyClicks(&field, QStringLiteral("12."));
        QTest::qWait(50); // painted
        QTest::keyClicks(&field, QStringLiteral("50"));
        const int y = field.height() / 2;
        QTest::mousePress(&field, Qt::LeftButton, Qt::NoModifier, QPoint(field.width() - 8, y));
        QMouseEvent move(QEvent::MouseMove, QPoint(field.width() / 2, y), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&field, &move);
        QTest::mouseRelease(&field, Qt::LeftButton, Qt::NoModifier, QPoint(field.width() / 2, y));
        QCOMPARE(field.selectedText(), QStringLiteral("12.50"));
    }

    void captureCombination_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("nativeKey");
        QTest::addColumn<int>("nativeMods");
        QTest::addColumn<QString>("text");

        QTest::newRow("Ctrl+Shift+F5")
            << int(Qt::Key_F5) << int(Qt::ControlModifier | Qt::ShiftModifier) << 116 << 6 << "Ctrl+Shift+F5";
        QTest::newRow("Alt+1") << int(Qt::Key_1) << int(Qt::AltModifier) << 49 << 1 << "Alt+1";
        QTest::newRow("Shift+1") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 49 << 4 << "Shift+!";
        QTest::newRow("Ctrl+Alt+Shift+S")
            << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) << 83 << 7
            << "Ctrl+Alt+Shift+S";
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << 27 << 0 << "Esc";
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << 13 << 0 << "Return";
        QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 101 << 0 << "5";
        QTest::newRow("Meta not recorded") << int(Qt::Key_A) << int(Qt::MetaModifier) << 65 << 0 << "A";
        QTest::newRow("Ctrl+V is no paste")
            << int(Qt::Key_V) << int(Qt::ControlModifier) << 86 << 2 << "Ctrl+V";
    }

    void captureCombination() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, nativeKey);
        QFETCH(int, nativeMods);
        QFETCH(QString, text);

        QWidget window;
        auto* edit = new KeyEditText(&window);
        FakeHotkey hotkey(nullptr, QStringLiteral("收款"), 1, 112, 0, QStringLiteral("F1"));
        hotkey.keyText = QStringLiteral("F2");
        edit->setHotkeyData(QPointer<FakeHotkey>(&hotkey));
        QCOMPARE(edit->text(), QStringLiteral("F2"));

        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(hotkey.nativeKey, nativeKey);
        QCOMPARE(hotkey.nativeMods, nativeMods);
        QCOMPARE(hotkey.keyText, text);
        QCOMPARE(edit->text(), text);
        QCOMPARE(hotkey.tag, 1);
    }

    // Modifiers alone change nothing; Backspace clears; reset restores what the hot key was made
    // with; a deleted hot key is skipped.
    void captureRules() {
        QWidget window;
        auto* edit = new KeyEditText(&window);
        QCOMPARE(edit->alignment(), Qt::AlignCenter);
        QCOMPARE(edit->contextMenuPolicy(), Qt::NoContextMenu);
        auto* hotkey = new FakeHotkey(nullptr, QStringLiteral("交易"), 2, 113, 2, QStringLiteral("Ctrl+F2"));
        QPointer<FakeHotkey> guarded(hotkey);
        edit->setHotkeyData(guarded);
        QCOMPARE(edit->text(), QString());

        QTest::keyClick(edit, Qt::Key_F7, Qt::ShiftModifier);
        for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_CapsLock, Qt::Key_unknown}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(edit, &press);
        }
        QCOMPARE(hotkey->nativeKey, 118);
        QCOMPARE(hotkey->nativeMods, 4);
        QCOMPARE(edit->text(), QStringLiteral("Shift+F7"));

        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(hotkey->nativeKey, 0);
        QCOMPARE(hotkey->nativeMods, 0);
        QCOMPARE(hotkey->keyText, QString());
        QCOMPARE(edit->text(), QString());

        edit->resetHotkey();
        QCOMPARE(hotkey->nativeKey, 113);
        QCOMPARE(hotkey->nativeMods, 2);
        QCOMPARE(hotkey->keyText, QStringLiteral("Ctrl+F2"));
        QCOMPARE(edit->text(), QStringLiteral("Ctrl+F2"));

        edit->clearHotkey();
        QCOMPARE(hotkey->nativeKey, 0);
        QCOMPARE(hotkey->keyText, QString());
        QCOMPARE(edit->text(), QString());

        // A different hot key replaces the first.
        FakeHotkey second(nullptr, QString(), 0, 0, 0, QString());
        second.keyText = QStringLiteral("F9");
        edit->setHotkeyData(QPointer<FakeHotkey>(&second));
        QCOMPARE(edit->text(), QStringLiteral("F9"));
        QTest::keyClick(edit, Qt::Key_F4);
        QCOMPARE(second.nativeKey, 115);
        QCOMPARE(hotkey->nativeKey, 0);

        // The settings page dropped its hot key: captures still show, nothing is stored.
        edit->setHotkeyData(guarded);
        delete hotkey;
        QTest::keyClick(edit, Qt::Key_F6);
        QCOMPARE(edit->text(), QStringLiteral("F6"));
        edit->resetHotkey();
        QCOMPARE(edit->text(), QStringLiteral("F6"));
        edit->clearHotkey();
        QCOMPARE(edit->text(), QStringLiteral("F6"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString());
        QVERIFY(!edit->hotkey());

        edit->setHotkeyData(QPointer<FakeHotkey>());
        QCOMPARE(edit->text(), QString());
    }
};

QTEST_MAIN(TestKeypad)
#include "tst_keypad.moc"
