// The auto-checkout settings page and its quote dialog, opened through the window switcher: the
// first tender on every show, the amount step and the pause fields, step rows of each kind, keys
// recorded in a step's editor (Enter and Esc too), point picking (a point at the screen's edge
// included, a cancelled pick keeping the edits), quoting and resetting, a stored script shorter than
// ten steps, and the save (the shared settings replaced; nothing when the file cannot be written).
#include "SettingPagesFixture.h"

#include "capture/ChoosePointScreen.h"
#include "capture/QuoteSettingDialog.h"
#include "model/settings/SettingAutoCheckout.h"
#include "settings/SettingAutoCheckoutForm.h"
#include "ui/KeyEditText.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>

namespace {

using Fixture = SettingPagesFixture;
using Page = SettingAutoCheckoutForm;

const QString kSaved = QStringLiteral("保存成功");
const QString kPauseRange = QStringLiteral("请输入0-10000之间的数，否则无效");

Page* openPage() {
    return Fixture::reopen<Page>();
}

QComboBox* typeBox(Page* page, int row) {
    return page->findChild<QComboBox*>(QStringLiteral("cbStepType_%1").arg(row));
}
KeyEditText* keyEdit(Page* page, int row) {
    return page->findChild<KeyEditText*>(QStringLiteral("etKey_%1").arg(row));
}
QLineEdit* countEdit(Page* page, int row) {
    return page->findChild<QLineEdit*>(QStringLiteral("etCount_%1").arg(row));
}
QLineEdit* pointEdit(Page* page, int row) {
    return page->findChild<QLineEdit*>(QStringLiteral("etPoint_%1").arg(row));
}
QPushButton* pickButton(Page* page, int row) {
    return page->findChild<QPushButton*>(QStringLiteral("btnPick_%1").arg(row));
}

// A key step recorded as the cashier does it: "键盘输入", the key pressed in the editor, the count.
void recordKey(Page* page, int row, Qt::Key key, Qt::KeyboardModifiers mods, const QString& count) {
    typeBox(page, row)->setCurrentIndex(StepData::StepKey);
    keyEdit(page, row)->setFocus();
    QTest::keyClick(keyEdit(page, row), key, mods);
    countEdit(page, row)->setText(count);
}

// "stepType key mods count x y" of a step.
QString describe(const QPointer<StepData>& step) {
    if (!step)
        return QStringLiteral("missing");
    const QPointer<HotkeyData> key = step->hotkey();
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(step->liveStepType())
        .arg(key ? key->nativeKey() : -1)
        .arg(key ? key->nativeMods() : -1)
        .arg(step->clickCount())
        .arg(step->x())
        .arg(step->y());
}

// The script of a tender as "config.ini" holds it.
std::unique_ptr<SettingAutoCheckout> savedSetting() {
    auto setting = Fixture::saved<SettingAutoCheckout>();
    setting->ensureData();
    return setting;
}

// The visible top-level window of class T, or null.
template <class T> T* visibleWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(widget))
            if (window->isVisible())
                return window;
    return nullptr;
}

ChoosePointScreen* shownPicker() {
    return visibleWindow<ChoosePointScreen>();
}

QuoteSettingDialog* shownQuote() {
    return visibleWindow<QuoteSettingDialog>();
}

} // namespace

class TestSettingAutoCheckout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_program.setUp()); }
    void init();
    void cleanup();

    void firstShowIsWeChat();
    void amountAndPauses_data();
    void amountAndPauses();
    void noneClearsAStep();
    void keyEditorTakesEnterAndEsc();
    void pickPoint();
    void cancelledPickKeepsEdits();
    void logoutDuringAPick();
    void quoteAndReset();
    void quoteDialog_data();
    void quoteDialog();
    void shortScriptPadded();
    void saveReplacesShared();
    void unwritableFileChangesNothing();

private:
    SettingPagesFixture m_program;
};

void TestSettingAutoCheckout::init() {
    m_program.removeConfig();
    Fixture::logIn();
    Fixture::forgetToasts();
}

void TestSettingAutoCheckout::cleanup() {
    if (ChoosePointScreen* picker = shownPicker())
        picker->close();
    if (QuoteSettingDialog* dialog = shownQuote())
        dialog->close();
    Fixture::forgetToasts();
}

// Whatever tender was shown last, a new visit starts with "微信支付" and its script.
void TestSettingAutoCheckout::firstShowIsWeChat() {
    Page* page = openPage();
    QComboBox* tender = Fixture::child<QComboBox>(page, "cbPayType");
    QCOMPARE(tender->count(), 5);
    QCOMPARE(tender->currentText(), QStringLiteral("微信支付"));
    tender->setCurrentIndex(SettingAutoCheckout::TenderCash);
    QCOMPARE(page->editData.data(), page->editSetting->cashDataObject().data());
    Fixture::press(page, Qt::Key_Escape);
    QVERIFY(!page->isVisible());
    page = openPage();
    QCOMPARE(tender->currentIndex(), 0);
    QCOMPARE(page->editData.data(), page->editSetting->wxDataObject().data());
    QCOMPARE(page->focusWidget(), Fixture::child<QCheckBox>(page, "cbOpen"));
    QVERIFY(Fixture::child<QCheckBox>(page, "cbShieldKeyboard")->isChecked()); // the default
}

void TestSettingAutoCheckout::amountAndPauses_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("warned");
    QTest::newRow("step -1") << "cbStep" << QVariant(0) << "step" << -1 << false;
    QTest::newRow("step 10") << "cbStep" << QVariant(11) << "step" << 10 << false;
    QTest::newRow("amount paid") << "cbAmountType" << QVariant(1) << "inputAmount" << 1 << false;
    QTest::newRow("delay 20000") << "etDelaySecond" << QVariant("20000") << "delayMillisecond" << 300 << true;
    QTest::newRow("delay -5") << "etDelaySecond" << QVariant("-5") << "delayMillisecond" << 300 << true;
    QTest::newRow("delay 9999") << "etDelaySecond" << QVariant("9999") << "delayMillisecond" << 9999 << false;
    QTest::newRow("delay cleared") << "etDelaySecond" << QVariant("") << "delayMillisecond" << 0 << false;
    QTest::newRow("pause 20000") << "etPeriodSecond" << QVariant("20000") << "periodSecond" << 300 << true;
    QTest::newRow("pause 10000") << "etPeriodSecond" << QVariant("10000") << "periodSecond" << 10000 << false;
    QTest::newRow("pause cleared") << "etPeriodSecond" << QVariant("") << "periodSecond" << 0 << false;
}

void TestSettingAutoCheckout::amountAndPauses() {
    QFETCH(QString, control);
    QFETCH(QVariant, value);
    QFETCH(QString, field);
    QFETCH(int, stored);
    QFETCH(bool, warned);
    Page* page = openPage();
    if (control == QLatin1String("cbStep"))
        Fixture::child<QComboBox>(page, "cbStep")->setCurrentIndex(5); // away from the value first
    Fixture::setControls(page, {{control, value}});
    QCOMPARE(Fixture::toasts(), warned ? QStringList{kPauseRange} : QStringList());
    // The field keeps what was typed.
    if (auto* edit = page->findChild<QLineEdit*>(control))
        QCOMPARE(edit->text(), value.toString());
    Fixture::press(page, Qt::Key_Return);
    QVERIFY(Fixture::toasts().contains(kSaved));
    QCOMPARE(savedSetting()->wxDataObject()->property(qPrintable(field)).toInt(), stored);
}

// "无" forgets the step's key, count and point; the row goes back to its disabled editors.
void TestSettingAutoCheckout::noneClearsAStep() {
    Page* page = openPage();
    recordKey(page, 1, Qt::Key_P, Qt::ControlModifier, QStringLiteral("3"));
    QCOMPARE(keyEdit(page, 1)->text(), QStringLiteral("Ctrl+P"));
    QVERIFY(keyEdit(page, 1)->isEnabled() && countEdit(page, 1)->isEnabled());
    const QPointer<StepData> step = page->editData->steps().at(1);
    QCOMPARE(describe(step), QStringLiteral("1 80 2 3 -1 -1"));
    step->setX(5); // a point left from an earlier click step
    typeBox(page, 1)->setCurrentIndex(StepData::StepNone);
    QCOMPARE(describe(step), QStringLiteral("0 0 0 0 -1 -1"));
    QCOMPARE(keyEdit(page, 1)->text(), QString());
    QCOMPARE(countEdit(page, 1)->text(), QString());
    QVERIFY(!keyEdit(page, 1)->isEnabled() && !countEdit(page, 1)->isEnabled());
    QVERIFY(keyEdit(page, 1)->isVisible() && !pointEdit(page, 1)->isVisible());
    Fixture::child<QCheckBox>(page, "cbOpen")->setFocus();
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(describe(savedSetting()->wxDataObject()->steps().at(1)), QStringLiteral("0 0 0 0 -1 -1"));
}

// In a step's key editor Enter and Esc are keys of the script; elsewhere Enter saves and Esc leaves.
void TestSettingAutoCheckout::keyEditorTakesEnterAndEsc() {
    Page* page = openPage();
    recordKey(page, 0, Qt::Key_Return, Qt::NoModifier, QStringLiteral("2"));
    QVERIFY(page->isVisible());
    QVERIFY(Fixture::toasts().isEmpty());
    QCOMPARE(describe(page->editData->steps().at(0)), QStringLiteral("1 13 0 2 -1 -1"));
    keyEdit(page, 0)->setFocus();
    QTest::keyClick(keyEdit(page, 0), Qt::Key_Escape);
    QVERIFY(page->isVisible());
    QCOMPARE(describe(page->editData->steps().at(0)), QStringLiteral("1 27 0 2 -1 -1"));

    Fixture::child<QCheckBox>(page, "cbOpen")->setFocus();
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{kSaved});
    QCOMPARE(describe(savedSetting()->wxDataObject()->steps().at(0)), QStringLiteral("1 27 0 2 -1 -1"));
    Fixture::press(page, Qt::Key_Escape);
    QVERIFY(!page->isVisible());
    QVERIFY(KvUiManage::getInstance()->forms.value(QStringLiteral("SettingForm"))->isVisible());
}

// A point picked at the screen's edge is stored and shown, also after the page is shown again.
void TestSettingAutoCheckout::pickPoint() {
    Page* page = openPage();
    typeBox(page, 2)->setCurrentIndex(StepData::StepClick);
    QVERIFY(pickButton(page, 2)->isVisible() && pointEdit(page, 2)->isVisible());
    QVERIFY(!keyEdit(page, 2)->isVisible());
    QCOMPARE(pointEdit(page, 2)->text(), QString());
    pickButton(page, 2)->click();
    QVERIFY(!page->isVisible());
    ChoosePointScreen* picker = shownPicker();
    QVERIFY(picker);
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(0, 5) - picker->screenOrigin);
    QVERIFY(page->isVisible());
    QCOMPARE(typeBox(page, 2)->currentIndex(), int(StepData::StepClick)); // not reloaded
    QCOMPARE(pointEdit(page, 2)->text(), QStringLiteral("[0,5]"));
    Fixture::child<QCheckBox>(page, "cbOpen")->setFocus();
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(describe(savedSetting()->wxDataObject()->steps().at(2)), QStringLiteral("2 0 0 0 0 5"));
    page = openPage();
    QCOMPARE(pointEdit(page, 2)->text(), QStringLiteral("[0,5]"));
    QVERIFY(pointEdit(page, 2)->isVisible() && !pointEdit(page, 2)->isEnabled());
}

void TestSettingAutoCheckout::cancelledPickKeepsEdits() {
    Page* page = openPage();
    recordKey(page, 0, Qt::Key_F5, Qt::NoModifier, QStringLiteral("4"));
    typeBox(page, 1)->setCurrentIndex(StepData::StepClick);
    pickButton(page, 1)->click();
    ChoosePointScreen* picker = shownPicker();
    QVERIFY(picker);
    QTest::keyClick(picker, Qt::Key_Escape);
    QVERIFY(page->isVisible());
    QCOMPARE(countEdit(page, 0)->text(), QStringLiteral("4"));
    QCOMPARE(describe(page->editData->steps().at(0)), QStringLiteral("1 116 0 4 -1 -1"));
    QCOMPARE(describe(page->editData->steps().at(1)), QStringLiteral("2 0 0 0 -1 -1"));
    QCOMPARE(pointEdit(page, 1)->text(), QString());
    // The show after the pick kept the edits; the next one loads the file again.
    page = openPage();
    QCOMPARE(describe(page->editData->steps().at(0)), QStringLiteral("0 0 0 0 -1 -1"));
}

// A logout while the picker is open ends the pick; the next cashier sees the saved page.
void TestSettingAutoCheckout::logoutDuringAPick() {
    Page* page = openPage();
    recordKey(page, 0, Qt::Key_F5, Qt::NoModifier, QStringLiteral("4"));
    typeBox(page, 1)->setCurrentIndex(StepData::StepClick);
    pickButton(page, 1)->click();
    QPointer<ChoosePointScreen> picker = shownPicker();
    QVERIFY(picker);
    CacheManage::getInstance()->closeAll(); // what logout does to the login
    QTRY_VERIFY(!picker);
    QVERIFY(!page->isVisible());
    Fixture::logIn();
    page = openPage();
    QCOMPARE(describe(page->editData->steps().at(0)), QStringLiteral("0 0 0 0 -1 -1"));
}

// Quoting copies another tender's script, unsaved edits included, into the shown one; quoting the
// shown tender does nothing; "重置" resets only the shown tender.
void TestSettingAutoCheckout::quoteAndReset() {
    Page* page = openPage();
    recordKey(page, 0, Qt::Key_P, Qt::ControlModifier, QStringLiteral("2"));
    Fixture::child<QComboBox>(page, "cbStep")->setCurrentIndex(4);
    Fixture::child<QLineEdit>(page, "etPeriodSecond")->setText(QStringLiteral("120"));
    QComboBox* tender = Fixture::child<QComboBox>(page, "cbPayType");
    tender->setCurrentIndex(SettingAutoCheckout::TenderCash);
    QCOMPARE(keyEdit(page, 0)->text(), QString());
    QCOMPARE(typeBox(page, 0)->currentIndex(), 0);

    Fixture::child<QPushButton>(page, "btnQuoted")->click();
    QuoteSettingDialog* dialog = shownQuote();
    QVERIFY(dialog);
    QTest::keyClick(dialog, Qt::Key_Return); // "微信支付", checked at start
    QVERIFY(!shownQuote());
    QCOMPARE(typeBox(page, 0)->currentIndex(), int(StepData::StepKey));
    QCOMPARE(keyEdit(page, 0)->text(), QStringLiteral("Ctrl+P"));
    QCOMPARE(countEdit(page, 0)->text(), QStringLiteral("2"));
    QCOMPARE(Fixture::child<QComboBox>(page, "cbStep")->currentText(), QStringLiteral("3"));
    QCOMPARE(Fixture::child<QLineEdit>(page, "etPeriodSecond")->text(), QStringLiteral("120"));
    const QPointer<AutoCheckoutData> cash = page->editSetting->cashDataObject();
    QCOMPARE(describe(cash->steps().at(0)), QStringLiteral("1 80 2 2 -1 -1"));
    QVERIFY(cash->steps().at(0)->hotkey() != page->editSetting->wxDataObject()->steps().at(0)->hotkey());

    // The shown tender quoted: nothing changes.
    countEdit(page, 0)->setText(QStringLiteral("5"));
    Fixture::child<QPushButton>(page, "btnQuoted")->click();
    dialog = shownQuote();
    QVERIFY(dialog);
    dialog->findChild<QRadioButton*>(QStringLiteral("rbCash"))->setChecked(true);
    QTest::keyClick(dialog, Qt::Key_Return);
    QCOMPARE(describe(cash->steps().at(0)), QStringLiteral("1 80 2 5 -1 -1"));

    Fixture::child<QPushButton>(page, "btnReset")->click();
    QCOMPARE(describe(cash->steps().at(0)), QStringLiteral("0 0 0 0 -1 -1"));
    QCOMPARE(cash->step(), -1);
    QCOMPARE(cash->periodSecond(), 300);
    QCOMPARE(keyEdit(page, 0)->text(), QString());
    QCOMPARE(describe(page->editSetting->wxDataObject()->steps().at(0)), QStringLiteral("1 80 2 2 -1 -1"));
}

void TestSettingAutoCheckout::quoteDialog_data() {
    QTest::addColumn<QString>("check");   // radio buttons checked in turn
    QTest::addColumn<QString>("confirm"); // "enter", "click" or "esc"
    QTest::addColumn<QList<int>>("emitted");
    QTest::newRow("untouched, Enter") << ""
                                      << "enter" << QList<int>{0};
    QTest::newRow("cash, Enter") << "rbCash"
                                 << "enter" << QList<int>{4};
    QTest::newRow("Alipay then member, click") << "rbAli rbMember"
                                               << "click" << QList<int>{2};
    QTest::newRow("UnionPay, Esc") << "rbUnion"
                                   << "esc" << QList<int>{};
}

void TestSettingAutoCheckout::quoteDialog() {
    QFETCH(QString, check);
    QFETCH(QString, confirm);
    QFETCH(QList<int>, emitted);
    QPointer<QuoteSettingDialog> dialog = new QuoteSettingDialog();
    QList<int> seen;
    connect(dialog, &QuoteSettingDialog::selectIndex, this, [&seen, dialog](int index) {
        QVERIFY(!dialog->isVisible()); // reported after closing
        seen << index;
    });
    dialog->show();
    QCOMPARE(dialog->size(), QSize(328, 140));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("引用设置"));
    for (const QString& name : check.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        dialog->findChild<QRadioButton*>(name)->setChecked(true);
    if (confirm == QLatin1String("enter"))
        QTest::keyClick(dialog, Qt::Key_Return);
    else if (confirm == QLatin1String("click"))
        dialog->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    else
        QTest::keyClick(dialog, Qt::Key_Escape);
    QCOMPARE(seen, emitted);
    QTRY_VERIFY(!dialog); // deleted after closing
}

// A stored script of three steps shows ten rows and is saved with ten; showing a step changes
// nothing of it (a step without a type keeps its stored key).
void TestSettingAutoCheckout::shortScriptPadded() {
    const QVariantMap key{{"nativeKey", 65}, {"nativeMods", 0}, {"tag", 0}, {"keyText", "A"}};
    const QVariantMap none{{"stepType", 0}, {"clickCount", 1}, {"x", -1}, {"y", -1}, {"hotkeyData", key}};
    const QVariantMap click{{"stepType", 2}, {"clickCount", 0}, {"x", 5}, {"y", 6}};
    const QVariantMap typed{{"stepType", 1}, {"clickCount", 2}, {"x", -1}, {"y", -1}, {"hotkeyData", key}};
    SettingAutoCheckout stored;
    stored.setCashData({{"step", 3}, {"periodSecond", 100}, {"stepList", QVariantList{typed, none, click}}});
    Fixture::store(stored);

    Page* page = openPage();
    Fixture::child<QComboBox>(page, "cbPayType")->setCurrentIndex(SettingAutoCheckout::TenderCash);
    QCOMPARE(page->editData->steps().size(), 10);
    QCOMPARE(keyEdit(page, 0)->text(), QStringLiteral("A"));
    QCOMPARE(typeBox(page, 1)->currentIndex(), 0);
    QCOMPARE(pointEdit(page, 2)->text(), QStringLiteral("[5,6]"));
    for (int row = 3; row < Page::STEP_ROWS; ++row)
        QCOMPARE(typeBox(page, row)->currentIndex(), 0);
    QCOMPARE(Fixture::child<QComboBox>(page, "cbStep")->currentText(), QStringLiteral("3"));
    Fixture::press(page, Qt::Key_Return);
    const auto saved = savedSetting();
    QCOMPARE(saved->cashData().value("stepList").toList().size(), 10);
    QCOMPARE(describe(saved->cashDataObject()->steps().at(0)), QStringLiteral("1 65 0 2 -1 -1"));
    QCOMPARE(describe(saved->cashDataObject()->steps().at(1)), QStringLiteral("0 65 0 1 -1 -1"));
    QCOMPARE(describe(saved->cashDataObject()->steps().at(2)), QStringLiteral("2 0 0 0 5 6"));
}

// A save that reaches the file replaces the shared settings with a complete new copy; the page stays
// with its own.
void TestSettingAutoCheckout::saveReplacesShared() {
    CacheManage* cache = CacheManage::getInstance();
    const QPointer<SettingAutoCheckout> before = cache->settingAutoCheckout;
    QVERIFY(before);
    Page* page = openPage();
    const QPointer<SettingAutoCheckout> own = page->editSetting;
    Fixture::setControls(page, {{"cbOpen", true}, {"cbAllCheckout", true}, {"cbShieldKeyboard", false}});
    recordKey(page, 0, Qt::Key_Return, Qt::NoModifier, QStringLiteral("1"));
    Fixture::child<QCheckBox>(page, "cbOpen")->setFocus();
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{kSaved});
    QVERIFY(!before);
    const QPointer<SettingAutoCheckout> after = cache->settingAutoCheckout;
    QVERIFY(after && after != own);
    QVERIFY(after->isOpen() && after->allCheckout() && !after->shieldKeyboard());
    for (int tender = 0; tender < SettingAutoCheckout::TenderCount; ++tender)
        QCOMPARE(after->script(tender)->steps().size(), 10);
    const AutoCheckoutScript copy = cache->autoCheckoutScript(SettingAutoCheckout::TenderWx);
    QCOMPARE(copy.steps.at(0).nativeKey, 13);
    QVERIFY(!copy.shieldKeyboard);
    QVERIFY(page->isVisible());
    QCOMPARE(page->editSetting.data(), own.data());
}

// "config.ini" a folder cannot be written, not even by root: no "保存成功", the shared settings stay.
void TestSettingAutoCheckout::unwritableFileChangesNothing() {
    CacheManage* cache = CacheManage::getInstance();
    const QPointer<SettingAutoCheckout> before = cache->settingAutoCheckout;
    before->setIsOpen(false);
    QVERIFY(QDir().mkpath(SettingHelper::configPath()));
    Page* page = openPage();
    Fixture::child<QCheckBox>(page, "cbOpen")->setChecked(true);
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{SettingPageForm::SAVE_FAILED_TEXT});
    QCOMPARE(cache->settingAutoCheckout.data(), before.data());
    QVERIFY(!cache->settingAutoCheckout->isOpen());
    QVERIFY(QDir(SettingHelper::configPath()).removeRecursively());
}

QTEST_MAIN(TestSettingAutoCheckout)
#include "tst_settingautocheckout.moc"
