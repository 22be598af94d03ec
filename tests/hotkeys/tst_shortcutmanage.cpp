// The hot-key manager over the fake hot keys and a temporary "config.ini": the built-in rows and
// the merge of saved keys, registration with its refusal tip, the repeat rule on a test clock,
// each tag's action, and the save the settings page relies on.
#include "DefaultHotkeys.h"
#include "settings/GlobalShortCut.h"
#include "settings/ShortCutManage.h"

#include "ShownMessages.h"
#include "TempProgramDir.h"

#include "model/settings/SettingShortCut.h"
#include "service/SettingHelper.h"
#include "shell/InitLogic.h"

#include "platform/fake/FakeHotKeys.h"

#include <QPushButton>
#include <QtTest>

namespace {

constexpr int kF1 = 0x70, kF2 = 0x71, kF3 = 0x72, kF9 = 0x78, kF10 = 0x79;
constexpr int kCtrl = 2;

QVariantMap entry(int tag, int key, int mods, const QString& text) {
    return {{"keyText", text}, {"nativeKey", key}, {"nativeMods", mods}, {"tag", tag}};
}

// Writes the cashier's hot keys into "config.ini".
void saveHotKeys(const QVariantList& list) {
    SettingShortCut setting;
    setting.setList(list);
    QVERIFY(SettingHelper::save(&setting));
}

// The seven default keys, as the settings page's "一键生成" gives them.
QVariantList defaultEntries() {
    const int tags[] = {1, 2, 8, 9, 5, 6, 7};
    QVariantList list;
    for (int i = 0; i < 7; ++i)
        list << entry(tags[i], kF1 + i, 0, QStringLiteral("F%1").arg(i + 1));
    return list;
}

// "label tag default | key": one line per row.
QStringList describe(const QList<QPointer<HotkeyData>>& rows) {
    QStringList lines;
    for (const QPointer<HotkeyData>& row : rows) {
        lines << QStringLiteral("%1 %2 %3/%4/%5 | %6/%7/%8")
                     .arg(row->name)
                     .arg(row->tag())
                     .arg(row->defaultNativeKey, 0, 16)
                     .arg(row->defaultNativeMods)
                     .arg(row->defaultKeyText)
                     .arg(row->nativeKey(), 0, 16)
                     .arg(row->nativeMods())
                     .arg(row->keyText());
    }
    return lines;
}

QString text(const std::vector<platform::FakeHotKeys::Combination>& combinations) {
    QStringList out;
    for (const auto& combination : combinations)
        out << QStringLiteral("%1+%2").arg(combination.first, 0, 16).arg(combination.second);
    return out.join(' ');
}

} // namespace

class TestShortCutManage : public QObject {
    Q_OBJECT

    TempProgramDir m_dir;
    platform::FakeHotKeys* m_hotKeys = nullptr;
    ShortCutManage* m_manage = nullptr;
    qint64 m_now = 0;
    QStringList m_opened; // pages and windows the hot keys asked for

    // Sets the test clock and presses a registered combination.
    void pressAt(qint64 now, int key, int mods = 0) {
        m_now = now;
        QVERIFY(m_hotKeys->press(key, mods));
        // GlobalShortCut emits from queued calls.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_manage = ShortCutManage::getInstance();
        m_manage->setClock({[this]() { return m_now; }, 1000});
        CoreLinks& links = InitLogic::getInstance()->links;
        links.setShowCheckout([this]() { m_opened << "checkout"; });
        links.setShowTradeList([this]() { m_opened << "trade"; });
        links.setShowSettle([this]() { m_opened << "settle"; });
        links.setShowHandover([this]() { m_opened << "handover"; });
        links.setShowSettings([this]() { m_opened << "settings"; });
    }

    void init() {
        m_manage->stop();
        auto fake = std::make_unique<platform::FakeHotKeys>();
        m_hotKeys = fake.get();
        platform::installHotKeys(std::move(fake));
        QFile::remove(m_dir.filePath("config.ini"));
        m_opened.clear();
    }

    void cleanup() {
        MessageDialog::closeAll();
        shown::deleteToasts();
    }

    // First of all, while nothing was accepted yet: a repeat within the interval only shows the
    // toast; an activation without an action counts as well.
    void repeatsWithinASecondAreRefused() {
        QCOMPARE(m_manage->lastActivated(), 0);
        saveHotKeys({entry(1, kF1, 0, "F1"), entry(2, kF2, 0, "F2")});
        m_manage->start();

        pressAt(500, kF1); // the first activation acts whatever the clock says
        QCOMPARE(m_opened, QStringList({"checkout"}));
        pressAt(1499, kF1);
        QCOMPARE(m_opened, QStringList({"checkout"}));
        QCOMPARE(shown::toastTexts(), QStringList({"操作太快了，请稍息一会。"}));
        QCOMPARE(m_manage->lastActivated(), 500); // a refusal keeps the time

        pressAt(1500, kF2); // 1000 ms after the accepted one
        QCOMPARE(m_opened, QStringList({"checkout", "trade"}));
        m_now = 2000;
        m_manage->activated(kF3, 0, 4);
        QCOMPARE(shown::toastTexts().size(), 2);
        m_now = 2500;
        m_manage->activated(kF3, 0, 4); // accepted: tag 4 has no action, but the time is taken
        QCOMPARE(m_manage->lastActivated(), 2500);
        pressAt(3000, kF1);
        QCOMPARE(shown::toastTexts().size(), 3);
        pressAt(3500, kF1);
        QCOMPARE(m_opened, QStringList({"checkout", "trade", "checkout"}));
    }

    void builtInRowsTakeTheirSavedKeys() {
        SettingShortCut saved;
        saved.setList({entry(2, kF2, kCtrl, "Ctrl+F2"), entry(0, kF9, 0, "F9"), entry(4, kF10, 0, "F10"),
                       entry(8, kF1 + 4, 0, "F5"), entry(8, kF1 + 5, kCtrl, "Ctrl+F6")});
        QList<QPointer<HotkeyData>> list = saved.listObjects();
        list.append(QPointer<HotkeyData>()); // a dead entry is skipped
        const QList<QPointer<HotkeyData>> rows = m_manage->mergeSavedHotkeys(list);
        QCOMPARE(describe(rows), QStringList({
                                     "收银界面： 1 70/0/F1 | 0/0/",
                                     "流水界面： 2 71/0/F2 | 71/2/Ctrl+F2",
                                     "结算界面： 8 72/0/F3 | 75/2/Ctrl+F6", // the later entry of tag 8
                                     "交班界面： 9 73/0/F4 | 0/0/",
                                     "设置界面： 5 74/0/F5 | 0/0/",
                                     "注销： 6 75/0/F6 | 0/0/",
                                     "退出： 7 76/0/F7 | 0/0/",
                                 }));
        QCOMPARE(rows, m_manage->hotkeys());

        // A new merge replaces the rows; the old ones are gone.
        m_manage->mergeSavedHotkeys({});
        for (const QPointer<HotkeyData>& row : rows)
            QVERIFY(!row);
        QCOMPARE(m_manage->hotkeys().size(), 7);
    }

    // Keys other programs hold are named in one tip; the rest are registered, and a new start
    // (the next login) tries the refused ones again.
    void keysHeldElsewhereAreNamedOnce() {
        saveHotKeys(defaultEntries());
        m_hotKeys->holdElsewhere(kF1, 0);
        m_hotKeys->holdElsewhere(kF2, 0);
        m_manage->start();
        QCOMPARE(shown::messageTexts(), QStringList({"[F1、F2]以上快捷键已被其它程序占用，请前往重新设置"}));
        QCOMPARE(text(m_hotKeys->registered()), QStringLiteral("72+0 73+0 74+0 75+0 76+0"));
        QCOMPARE(m_manage->shortCut()->hotkeys().size(), 7); // refused pairs stay in the table

        m_manage->stop();
        QVERIFY(m_hotKeys->registered().empty());
        QVERIFY(m_manage->shortCut()->hotkeys().isEmpty());

        MessageDialog::closeAll();
        m_hotKeys->releaseElsewhere(kF1, 0);
        m_manage->start();
        QCOMPARE(shown::messageTexts(), QStringList({"[F2]以上快捷键已被其它程序占用，请前往重新设置"}));
        QCOMPARE(m_hotKeys->registered().size(), 6u);
    }

    // Without global hot keys on the system nobody is blamed: no tip, one log line.
    void aSystemWithoutHotKeysShowsNoTip() {
#ifdef Q_OS_WIN
        QSKIP("Windows has global hot keys (RegisterHotKey): there is no system without them here");
#endif
        platform::installHotKeys(platform::createNativeHotKeys()); // this platform's: none
        saveHotKeys(defaultEntries());
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression("^hot keys: the system registered no global hot key"));
        m_manage->start();
        QVERIFY(shown::messageTexts().isEmpty());
    }

    // A combination given to two actions in the file goes to the first of them.
    void aCombinationInTheFileTwiceGoesToTheFirstRow() {
        saveHotKeys({entry(2, kF1, 0, "F1"), entry(1, kF1, 0, "F1")});
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^hot keys: F1 belongs to an earlier action"));
        m_manage->start(); // rows in built-in order: checkout (tag 1) comes first
        QVERIFY(shown::messageTexts().isEmpty());
        QCOMPARE(m_hotKeys->registerCalls().size(), 1u);
        pressAt(m_now + 10000, kF1);
        QCOMPARE(m_opened, QStringList({"checkout"}));
    }

    void eachTagRunsItsAction_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("question");
        QTest::newRow("checkout") << 1 << "checkout"
                                  << "";
        QTest::newRow("trade list") << 2 << "trade"
                                    << "";
        QTest::newRow("settings") << 5 << "settings"
                                  << "";
        QTest::newRow("settlement") << 8 << "settle"
                                    << "";
        QTest::newRow("handover") << 9 << "handover"
                                  << "";
        QTest::newRow("logout") << 6 << ""
                                << "是否确认退出帐号？";
        QTest::newRow("exit") << 7 << ""
                              << "是否确认退出程序？";
        QTest::newRow("tag 3") << 3 << ""
                               << "";
        QTest::newRow("unknown tag") << 42 << ""
                                     << "";
    }
    void eachTagRunsItsAction() {
        QFETCH(int, tag);
        QFETCH(QString, opened);
        QFETCH(QString, question);
        saveHotKeys(defaultEntries());
        m_manage->start();
        const auto registered = m_hotKeys->registered();

        m_now += 10000;
        m_manage->activated(kF9, 0, static_cast<uint>(tag));
        QCOMPARE(m_opened, opened.isEmpty() ? QStringList() : QStringList{opened});
        QCOMPARE(shown::messageTexts(), question.isEmpty() ? QStringList() : QStringList{question});
        if (!question.isEmpty()) {
            // "No": nothing ends, the hot keys stay.
            shown::messageDialogs().first()->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            QTRY_VERIFY(shown::messageDialogs().isEmpty());
            QVERIFY(!InitLogic::isExiting());
            QVERIFY(m_hotKeys->registered() == registered);
        }
    }

    // The settings page's save: written and registered again, a doubled combination refused, and
    // showing the page (a new merge) leaves the saved keys working.
    void savingRowsWritesAndRegistersThem() {
        QList<QPointer<HotkeyData>> rows = m_manage->mergeSavedHotkeys({});
        applyDefaultHotkeys(rows);
        QVERIFY(m_manage->saveHotkeys(rows));
        SettingShortCut saved;
        SettingHelper::load(&saved);
        QCOMPARE(saved.list(), defaultEntries());
        QCOMPARE(text(m_hotKeys->registered()), QStringLiteral("70+0 71+0 72+0 73+0 74+0 75+0 76+0"));

        // Two rows with Ctrl+F1: refused before anything is written or registered.
        for (int row : {1, 4}) {
            rows[row]->setNativeKey(kF1);
            rows[row]->setNativeMods(kCtrl);
            rows[row]->setKeyText("Ctrl+F1");
        }
        rows[5]->setNativeKey(kF1); // and F6's row on F1
        rows[5]->setKeyText("F1");
        QCOMPARE(ShortCutManage::duplicateKeyTexts(rows), QStringList({"F1", "Ctrl+F1"}));
        QVERIFY(!m_manage->saveHotkeys(rows));
        QCOMPARE(shown::toastTexts(), QStringList({"[F1、Ctrl+F1]快捷键重复，请重新设置"}));
        SettingHelper::load(&saved);
        QCOMPARE(saved.list(), defaultEntries());
        QCOMPARE(m_hotKeys->registered().size(), 7u);

        // The page shown again: rows rebuilt from the file, unsaved edits gone, F2 still opens
        // the trade list.
        rows = m_manage->mergeSavedHotkeys(saved.listObjects());
        rows[1]->setNativeKey(kF10);
        pressAt(m_now + 10000, kF2);
        QCOMPARE(m_opened, QStringList({"trade"}));

        // "重置" and save: seven empty entries, nothing registered, no tip.
        for (const QPointer<HotkeyData>& row : rows) {
            row->setNativeKey(0);
            row->setNativeMods(0);
            row->setKeyText(QString());
        }
        QVERIFY(m_manage->saveHotkeys(rows));
        SettingHelper::load(&saved);
        QCOMPARE(saved.list().size(), 7);
        QCOMPARE(saved.list().at(6).toMap().value("nativeKey").toInt(), 0);
        QVERIFY(m_hotKeys->registered().empty());
        QVERIFY(shown::messageTexts().isEmpty());
    }

    void aSaveThatCannotBeWrittenIsNotReportedAsSaved() {
        QVERIFY(QDir(m_dir.path()).mkdir("config.ini")); // the file's place is taken
        const QList<QPointer<HotkeyData>> rows = m_manage->mergeSavedHotkeys({});
        rows[0]->setNativeKey(kF1);
        rows[0]->setKeyText("F1");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("hot keys could not be written"));
        QVERIFY(!m_manage->saveHotkeys(rows));
        QVERIFY(QDir(m_dir.path()).rmdir("config.ini"));
    }
};

QTEST_MAIN(TestShortCutManage)
#include "tst_shortcutmanage.moc"
