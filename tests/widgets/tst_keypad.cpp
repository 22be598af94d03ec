// The on-screen keypad typing into the focused edit as numeric-keypad key events, the line edit
// that reports its focus and paints its caption, the key capture edit bound to a hot key, and a
// press in the program's aligned fields right after typing.

#include "AppInfo.h"
#include "HeldDebounce.h"
#include "TempProgramDir.h"
#include "VirtualKey.h"
#include "settings/SettingWidgets.h"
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

#include <memory>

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

// The fields of the program whose text is not left-aligned, as the program makes them.
enum Field { AmountField, HotKeyField, CentredField, NumberField };

QLineEdit* makeField(Field field) {
    switch (field) {
    case AmountField: {
        auto* amount = new LeftTextEdit;
        amount->setLeftText(QStringLiteral("收款金额"));
        amount->setStyleSheet(QStringLiteral("padding-left:100px;padding-right:5px;"));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->resize(320, 64);
        return amount;
    }
    case HotKeyField: {
        auto* hotKey = new KeyEditText;
        hotKey->resize(150, 30);
        return hotKey;
    }
    case CentredField: {
        QLineEdit* centred = SettingWidgets::centredEdit(QStringLiteral("etDisturbData"), nullptr);
        centred->resize(200, 26);
        return centred;
    }
    case NumberField: {
        QLineEdit* number = SettingWidgets::numberEdit(QStringLiteral("etDelayTime"), 4, nullptr);
        number->resize(50, 24);
        return number;
    }
    }
    return nullptr;
}

// A field shown with the painted keys typed and painted, then the held keys typed and not yet
// painted; null when it was not shown.
std::unique_ptr<QLineEdit> typedField(Field field, const QStringList& painted, const QStringList& held) {
    std::unique_ptr<QLineEdit> edit(makeField(field));
    edit->show();
    if (!QTest::qWaitForWindowExposed(edit.get()))
        return nullptr;
    const auto type = [&edit](const QStringList& keys) {
        for (const QString& name : keys) {
            const int key = QKeySequence(name)[0];
            QTest::keyClick(edit.get(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        }
    };
    type(painted);
    edit->repaint();
    type(held);
    return edit;
}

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

    // Keys typed and painted, more keys typed, and at once a drag from a point in the field to its
    // left end, before the field painted the last keys (a loaded machine, keys given back together
    // by the scanner hook): the press lands where the text is now, so the drag selects what the
    // cashier sees under it. A line edit lays aligned or scrolled text out only as it paints it, and
    // measured against the text as last painted the drag selected "12." of "12.50" (and "9" typed
    // then made 950.00 of it), or "1" of "12" in a centred settings field. Every field of the
    // program that is not left-aligned is made by one of these.
    void aDragRightAfterTypingStartsInTheTextAsTyped_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("painted");
        QTest::addColumn<QStringList>("held");
        QTest::newRow("amount, right-aligned after its caption")
            << int(AmountField) << QStringList{"1", "2", "."} << QStringList{"5", "0"};
        QTest::newRow("hot key, centred")
            << int(HotKeyField) << QStringList{"F2"} << QStringList{"Ctrl+Shift+F5"};
        QTest::newRow("settings, centred") << int(CentredField) << QStringList{"1"} << QStringList{"2"};
        QTest::newRow("settings number, centred") << int(NumberField) << QStringList{"1"} << QStringList{"2"};
    }

    void aDragRightAfterTypingStartsInTheTextAsTyped() {
        QFETCH(int, field);
        QFETCH(QStringList, painted);
        QFETCH(QStringList, held);

        // Where a press at each point would land, as last painted and as the text is now.
        std::unique_ptr<QLineEdit> probe = typedField(Field(field), painted, held);
        QVERIFY(probe);
        const int y = probe->height() / 2;
        QVector<int> asPainted;
        QVector<int> asTyped;
        for (int x = 0; x < probe->width(); ++x)
            asPainted << probe->cursorPositionAt(QPoint(x, y));
        probe->repaint();
        for (int x = 0; x < probe->width(); ++x)
            asTyped << probe->cursorPositionAt(QPoint(x, y));
        const QString text = probe->text();
        // A point where the two differ, at the end of the text if there is one.
        int at = -1;
        for (int x = 0; x < asTyped.size(); ++x) {
            if (asTyped[x] != asPainted[x] && (at < 0 || asTyped[x] == text.size()))
                at = x;
        }
        QVERIFY2(at >= 0, "the keys typed last do not move the text");

        std::unique_ptr<QLineEdit> edit = typedField(Field(field), painted, held);
        QTest::mousePress(edit.get(), Qt::LeftButton, Qt::NoModifier, QPoint(at, y));
        QMouseEvent move(QEvent::MouseMove, QPoint(1, y), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.get(), &move);
        QTest::mouseRelease(edit.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, y));
        QCOMPARE(edit->selectedText(), text.left(asTyped[at]));
        QVERIFY(!edit->selectedText().isEmpty());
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
