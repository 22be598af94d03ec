// The hot-key settings page over the fake hot keys: the seven rows of a new "config.ini", the
// defaults, clearing, the duplicate refusal, keys recorded in the editors (Enter and Esc too), and
// leaving without saving, which keeps the saved keys and their registration.
#include "SettingPagesFixture.h"

#include "model/settings/SettingShortCut.h"
#include "settings/GlobalShortCut.h"
#include "settings/SettingShortCutForm.h"
#include "settings/ShortCutManage.h"
#include "ui/KeyEditText.h"

#include "platform/fake/FakeHotKeys.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using Fixture = SettingPagesFixture;

constexpr int kF1 = 0x70, kF5 = 0x74, kF9 = 0x78;
const QString kSaved = QStringLiteral("保存成功");
const QStringList kDefaultTexts{"F1", "F2", "F3", "F4", "F5", "F6", "F7"};
const QStringList kNoKeys{"", "", "", "", "", "", ""};

QStringList editorTexts(SettingShortCutForm* page) {
    QStringList texts;
    for (KeyEditText* edit : page->keyEdits)
        texts << edit->text();
    return texts;
}

// "tag key mods text" of every saved entry, in order.
QStringList savedEntries() {
    QStringList entries;
    const auto saved = Fixture::saved<SettingShortCut>();
    for (const QPointer<HotkeyData>& entry : saved->listObjects())
        entries << QStringLiteral("%1 %2 %3 %4")
                       .arg(entry->tag())
                       .arg(entry->nativeKey(), 0, 16)
                       .arg(entry->nativeMods())
                       .arg(entry->keyText());
    return entries;
}

void click(QWidget* page, const char* button) {
    Fixture::child<QPushButton>(page, button)->click();
}

} // namespace

class TestSettingShortCut : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_program.setUp()); }
    void init();
    void cleanup();

    void newConfigShowsSevenEmptyRows();
    void defaultsAreSavedAndRegistered();
    void clearedKeysRegisterNothing();
    void oneKeyForTwoActionsIsRefused();
    void failedWriteKeepsTheRegisteredKeys();
    void enterAndEscInAnEditorAreKeys();
    void leavingWithoutSavingKeepsTheSavedKeys();

private:
    platform::FakeHotKeys* hotKeys() const { return m_program.fakes.hotKeys; }

    SettingPagesFixture m_program;
};

void TestSettingShortCut::init() {
    ShortCutManage::getInstance()->stop();
    m_program.removeConfig();
    Fixture::logIn();
    Fixture::forgetToasts();
}

void TestSettingShortCut::cleanup() {
    MessageDialog::closeAll();
}

void TestSettingShortCut::newConfigShowsSevenEmptyRows() {
    auto* page = Fixture::reopen<SettingShortCutForm>();
    QStringList labels;
    for (QLabel* label : Fixture::child<QWidget>(page, "layoutContent")->findChildren<QLabel*>())
        labels << label->text();
    QCOMPARE(labels, (QStringList{"收银界面：", "流水界面：", "结算界面：", "交班界面：", "设置界面：",
                                  "注销：", "退出："}));
    QCOMPARE(editorTexts(page), kNoKeys);
    // No editor takes the first key press.
    QCOMPARE(page->focusWidget(), Fixture::child<QWidget>(page, "btnSetDefault"));
    // Two rows to a line.
    QCOMPARE(page->keyEdits.at(0)->y(), page->keyEdits.at(1)->y());
    QVERIFY(page->keyEdits.at(2)->y() > page->keyEdits.at(1)->y());
}

void TestSettingShortCut::defaultsAreSavedAndRegistered() {
    auto* page = Fixture::reopen<SettingShortCutForm>();
    click(page, "btnSetDefault");
    QCOMPARE(editorTexts(page), kDefaultTexts);
    QCOMPARE(hotKeys()->registered().size(), std::size_t(0)); // nothing before the save
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{kSaved});
    QCOMPARE(savedEntries(), (QStringList{"1 70 0 F1", "2 71 0 F2", "8 72 0 F3", "9 73 0 F4", "5 74 0 F5",
                                          "6 75 0 F6", "7 76 0 F7"}));
    QCOMPARE(hotKeys()->registered().size(), std::size_t(7));
    QVERIFY(hotKeys()->isRegistered(kF1, 0));
    QCOMPARE(shown::messageTexts(), QStringList());
}

void TestSettingShortCut::clearedKeysRegisterNothing() {
    auto* page = Fixture::reopen<SettingShortCutForm>();
    click(page, "btnSetDefault");
    Fixture::press(page, Qt::Key_Return);
    page = Fixture::reopen<SettingShortCutForm>();
    QCOMPARE(editorTexts(page), kDefaultTexts);
    click(page, "btnReset");
    QCOMPARE(editorTexts(page), kNoKeys);
    Fixture::forgetToasts();
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{kSaved});
    QCOMPARE(savedEntries(),
             (QStringList{"1 0 0 ", "2 0 0 ", "8 0 0 ", "9 0 0 ", "5 0 0 ", "6 0 0 ", "7 0 0 "}));
    QCOMPARE(hotKeys()->registered().size(), std::size_t(0));
    QCOMPARE(shown::messageTexts(), QStringList());
}

void TestSettingShortCut::oneKeyForTwoActionsIsRefused() {
    auto* page = Fixture::reopen<SettingShortCutForm>();
    click(page, "btnSetDefault");
    Fixture::press(page, Qt::Key_Return);
    Fixture::forgetToasts();
    const QByteArray before = m_program.configBytes();
    // "注销：" gets F5, which "设置界面：" has.
    QTest::keyClick(page->keyEdits.at(5), Qt::Key_F5);
    QCOMPARE(page->keyEdits.at(5)->text(), QStringLiteral("F5"));
    click(page, "btnSave");
    QCOMPARE(Fixture::toasts(), QStringList{QStringLiteral("[F5]快捷键重复，请重新设置")});
    QCOMPARE(m_program.configBytes(), before);
    QVERIFY(hotKeys()->isRegistered(kF5, 0));
    QVERIFY(hotKeys()->isRegistered(0x75, 0)); // F6 stays with "注销："
}

// "config.ini" cannot be written (a folder of that name): the page says so, and the keys that
// work stay the saved ones.
void TestSettingShortCut::failedWriteKeepsTheRegisteredKeys() {
    auto* page = Fixture::reopen<SettingShortCutForm>();
    click(page, "btnSetDefault");
    Fixture::press(page, Qt::Key_Return);
    Fixture::forgetToasts();
    QVERIFY(QFile::remove(SettingHelper::configPath()));
    QVERIFY(QDir().mkpath(SettingHelper::configPath()));
    QTest::keyClick(page->keyEdits.at(0), Qt::Key_F9);
    click(page, "btnSave");
    QCOMPARE(Fixture::toasts(), QStringList{SettingPageForm::SAVE_FAILED_TEXT});
    QVERIFY(QDir(SettingHelper::configPath()).removeRecursively());
    QCOMPARE(hotKeys()->registered().size(), std::size_t(7));
    QVERIFY(hotKeys()->isRegistered(kF1, 0));
    QVERIFY(!hotKeys()->isRegistered(kF9, 0));
}

void TestSettingShortCut::enterAndEscInAnEditorAreKeys() {
    auto* page = Fixture::reopen<SettingShortCutForm>();
    KeyEditText* first = page->keyEdits.at(0);
    KeyEditText* second = page->keyEdits.at(1);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Escape);
    QVERIFY(page->isVisible());                 // Esc did not leave the page
    QCOMPARE(Fixture::toasts(), QStringList()); // Enter did not save
    QCOMPARE(page->hotkeys.at(0)->nativeKey(), 13);
    QCOMPARE(page->hotkeys.at(1)->nativeKey(), 27);
    QTest::keyClick(second, Qt::Key_F9, Qt::ControlModifier);
    QCOMPARE(second->text(), QStringLiteral("Ctrl+F9"));
    QCOMPARE(page->hotkeys.at(1)->nativeMods(), 2);
    QTest::keyClick(second, Qt::Key_Backspace);
    QCOMPARE(page->hotkeys.at(1)->nativeKey(), 0);
    QCOMPARE(second->text(), QString());
}

void TestSettingShortCut::leavingWithoutSavingKeepsTheSavedKeys() {
    auto* page = Fixture::reopen<SettingShortCutForm>();
    click(page, "btnSetDefault");
    Fixture::press(page, Qt::Key_Return);
    QTest::keyClick(page->keyEdits.at(0), Qt::Key_F9);
    QCOMPARE(page->keyEdits.at(0)->text(), QStringLiteral("F9"));
    Fixture::child<QWidget>(page, "btnSetDefault")->setFocus();
    Fixture::press(page, Qt::Key_Escape);
    QVERIFY(!page->isVisible());
    QVERIFY(KvUiManage::getInstance()->forms.value(QStringLiteral("SettingForm"))->isVisible());

    page = Fixture::show<SettingShortCutForm>();
    QCOMPARE(page->keyEdits.at(0)->text(), QStringLiteral("F1"));
    QVERIFY(!hotKeys()->isRegistered(kF9, 0));
    // The saved key still works, with its action.
    QSignalSpy activated(ShortCutManage::getInstance()->shortCut(), &GlobalShortCut::activated);
    QVERIFY(hotKeys()->press(kF1, 0));
    QTRY_COMPARE(activated.count(), 1);
    QCOMPARE(activated.first().at(2).toUInt(), uint(ShortCutManage::Checkout));
}

QTEST_MAIN(TestSettingShortCut)
#include "tst_settingshortcut.moc"
