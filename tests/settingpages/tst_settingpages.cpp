// The checkout, scan and system settings pages: what they show with nothing saved, what a save
// writes and refuses, and what it changes at once (the shared copies, the scanner hook, the
// floating window, the tray icon, the autostart entry and the foreground timer).
#include "SettingPagesFixture.h"

#include "session/FloatingPlace.h"
#include "session/WindowSuspend.h"
#include "settings/SettingCheckoutForm.h"
#include "settings/SettingScanForm.h"
#include "settings/SettingSystemForm.h"

#include "model/settings/SettingScan.h"
#include "platform/fake/FakeKeyboardHookSource.h"
#include "platform/fake/FakeSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

using Fixture = SettingPagesFixture;

// The properties of a settings object that the map names, as they differ from it.
QStringList differences(const QObject* setting, const QVariantMap& expected) {
    QStringList wrong;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QVariant actual = setting->property(it.key().toLatin1().constData());
        if (actual != it.value())
            wrong << QStringLiteral("%1=%2").arg(it.key(), actual.toString());
    }
    return wrong;
}

bool checked(QWidget* page, const char* name) {
    return Fixture::child<QCheckBox>(page, name)->isChecked();
}

} // namespace

class TestSettingPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_program.setUp()); }
    void init();

    void checkoutDefaults();
    void checkoutSave_data();
    void checkoutSave();
    void hiddenCashBoxKeepsItsValue();
    void valueNotOnThePageSurvives();

    void scanDefaults();
    void scanDelay_data();
    void scanDelay();
    void scanSwitchRearmsTheHook();

    void systemDefaults();
    void opacity_data();
    void opacity();
    void floatingWindowOff();
    void systemSaveAppliesAtOnce();
    void autostartFailureIsTold();

private:
    SettingPagesFixture m_program;
};

void TestSettingPages::init() {
    m_program.removeConfig();
    Fixture::logIn();
    m_program.fakes.system->autoStartWritable = true;
    SettingPagesFixture::forgetToasts();
}

// ---- checkout ---------------------------------------------------------------------------------

void TestSettingPages::checkoutDefaults() {
    auto* page = Fixture::reopen<SettingCheckoutForm>();
    QVERIFY(checked(page, "cbAutoCheckout"));
    QVERIFY(!checked(page, "cbChooseOperator"));
    QVERIFY(checked(page, "cbUseCoupon"));
    QVERIFY(!checked(page, "cbAutoCloseForm"));
    QVERIFY(!checked(page, "cbClearAmount"));
    QVERIFY(checked(page, "cbOpenCash"));
    QVERIFY(!Fixture::child<QCheckBox>(page, "cbOpenCash")->isHidden());
    QCOMPARE(Fixture::child<QComboBox>(page, "cbUseSocket")->currentText(), QStringLiteral("极速模式"));
    QCOMPARE(Fixture::child<QComboBox>(page, "cbCheckoutAudioType")->currentText(),
             QStringLiteral("实收金额"));
    QCOMPARE(Fixture::child<QComboBox>(page, "cbSelfConsumeAudioType")->currentText(),
             QStringLiteral("实收金额"));
    QCOMPARE(Fixture::child<QLineEdit>(page, "etCheckoutFormTime")->text(), QStringLiteral("3"));
    QCOMPARE(Fixture::child<QLineEdit>(page, "etSelfConsumeSupendTime")->text(), QStringLiteral("5"));
}

void TestSettingPages::checkoutSave_data() {
    QTest::addColumn<QVariantMap>("controls");
    QTest::addColumn<QVariantMap>("expected");
    QTest::newRow("all off, 稳定模式, last prompts")
        << QVariantMap{{"cbAutoCheckout", false},
                       {"cbChooseOperator", false},
                       {"cbUseCoupon", false},
                       {"cbAutoCloseForm", false},
                       {"cbClearAmount", false},
                       {"cbOpenCash", false},
                       {"cbUseSocket", 1},
                       {"cbCheckoutAudioType", 4},
                       {"cbSelfConsumeAudioType", 3},
                       {"etCheckoutFormTime", "9"},
                       {"etSelfConsumeSupendTime", "0"}}
        << QVariantMap{{"isAutoCheckout", false},  {"isChooseOperator", false}, {"isUseCouponCard", false},
                       {"isAutoCloseForm", false}, {"isClearAmount", false},    {"isOpenCash", false},
                       {"isUseSocket", false},     {"checkoutAudioType", 4},    {"selfConsumeAudioType", 3},
                       {"checkoutFormTime", 9},    {"selfConsumeSupendTime", 0}};
    QTest::newRow("all on, 极速模式")
        << QVariantMap{{"cbAutoCheckout", true},
                       {"cbChooseOperator", true},
                       {"cbUseCoupon", true},
                       {"cbAutoCloseForm", true},
                       {"cbClearAmount", true},
                       {"cbOpenCash", true},
                       {"cbUseSocket", 0},
                       {"cbCheckoutAudioType", 2},
                       {"cbSelfConsumeAudioType", 1},
                       {"etCheckoutFormTime", "1"},
                       {"etSelfConsumeSupendTime", "7"}}
        << QVariantMap{{"isAutoCheckout", true},  {"isChooseOperator", true},  {"isUseCouponCard", true},
                       {"isAutoCloseForm", true}, {"isClearAmount", true},     {"isOpenCash", true},
                       {"isUseSocket", true},     {"checkoutAudioType", 2},    {"selfConsumeAudioType", 1},
                       {"checkoutFormTime", 1},   {"selfConsumeSupendTime", 7}};
    QTest::newRow("a letter and an empty time save 0")
        << QVariantMap{{"etCheckoutFormTime", "a"}, {"etSelfConsumeSupendTime", ""}}
        << QVariantMap{{"checkoutFormTime", 0}, {"selfConsumeSupendTime", 0}};
}

void TestSettingPages::checkoutSave() {
    QFETCH(QVariantMap, controls);
    QFETCH(QVariantMap, expected);
    const QPointer<SettingCheckout> shared = CacheManage::getInstance()->settingCheckout;
    auto* page = Fixture::reopen<SettingCheckoutForm>();
    Fixture::setControls(page, controls);
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{QStringLiteral("保存成功")});
    QCOMPARE(differences(Fixture::saved<SettingCheckout>().get(), expected), QStringList());
    // The payment code sees the values at once, in the object it already holds.
    QCOMPARE(CacheManage::getInstance()->settingCheckout.data(), shared.data());
    QCOMPARE(differences(shared, expected), QStringList());
}

// An agent without cash hides the box; the saved value goes back unchanged.
void TestSettingPages::hiddenCashBoxKeepsItsValue() {
    Fixture::logIn(0);
    auto* page = Fixture::reopen<SettingCheckoutForm>();
    QVERIFY(Fixture::child<QCheckBox>(page, "cbOpenCash")->isHidden());
    Fixture::press(page, Qt::Key_Return);
    QVERIFY(Fixture::saved<SettingCheckout>()->isOpenCash());

    // A login without any agent does not offer cash either.
    Fixture::logIn({{QStringLiteral("shopName"), QStringLiteral("店")}}, QVariantMap(), QVariantMap());
    page = Fixture::reopen<SettingCheckoutForm>();
    QVERIFY(Fixture::child<QCheckBox>(page, "cbOpenCash")->isHidden());
}

void TestSettingPages::valueNotOnThePageSurvives() {
    SettingCheckout written;
    written.setIsPrintTradeCoupon(true);
    Fixture::store(written);
    auto* page = Fixture::reopen<SettingCheckoutForm>();
    Fixture::child<QCheckBox>(page, "cbClearAmount")->setChecked(true);
    Fixture::press(page, Qt::Key_Return);
    const auto saved = Fixture::saved<SettingCheckout>();
    QVERIFY(saved->isPrintTradeCoupon());
    QVERIFY(saved->isClearAmount());
}

// ---- scan -------------------------------------------------------------------------------------

void TestSettingPages::scanDefaults() {
    auto* page = Fixture::reopen<SettingScanForm>();
    QVERIFY(checked(page, "cbOpenScanMonitor"));
    QVERIFY(!checked(page, "cbAlwaysOnline"));
    QCOMPARE(Fixture::child<QLineEdit>(page, "etDelayTime")->text(), QStringLiteral("150"));
    for (const char* kind : {"cbWxPay", "cbAliPay", "cbUnionPay", "cbMemberPay"})
        QVERIFY2(checked(page, kind), kind);

    // The agreement cannot be withdrawn.
    auto* agreement = Fixture::child<QCheckBox>(page, "cbAgreement");
    QVERIFY(agreement->isChecked());
    agreement->click();
    QVERIFY(agreement->isChecked());
}

void TestSettingPages::scanDelay_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored"); // -1: refused
    QTest::newRow("0 would switch scanning off") << "0" << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("above the range") << "1001" << -1;
    QTest::newRow("9999 would take typing for bursts") << "9999" << -1;
    QTest::newRow("lowest") << "1" << 1;
    QTest::newRow("highest") << "1000" << 1000;
}

void TestSettingPages::scanDelay() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    const QByteArray before = m_program.configBytes();
    auto* page = Fixture::reopen<SettingScanForm>();
    Fixture::child<QCheckBox>(page, "cbAliPay")->setChecked(false);
    Fixture::child<QLineEdit>(page, "etDelayTime")->setText(typed);
    Fixture::press(page, Qt::Key_Return);
    if (stored < 0) {
        QCOMPARE(Fixture::toasts(), QStringList{QStringLiteral("扫码识别时间范围为1-1000毫秒")});
        QCOMPARE(m_program.configBytes(), before);
        return;
    }
    QCOMPARE(Fixture::toasts(), QStringList{QStringLiteral("保存成功")});
    const auto saved = Fixture::saved<SettingScan>();
    QCOMPARE(saved->delayTime(), stored);
    QVERIFY(!saved->aliPay());
}

// A save hands the file to the scanner's owner at once: scanning off removes the hook, on arms it.
void TestSettingPages::scanSwitchRearmsTheHook() {
    auto* page = Fixture::reopen<SettingScanForm>();
    Fixture::press(page, Qt::Key_Return);
    QVERIFY(m_program.fakes.keyboard->isInstalled());

    Fixture::child<QCheckBox>(page, "cbOpenScanMonitor")->setChecked(false);
    Fixture::press(page, Qt::Key_Return);
    QVERIFY(!m_program.fakes.keyboard->isInstalled());
    QVERIFY(!InitLogic::getInstance()->settingScan->openScanMonitor());

    Fixture::child<QCheckBox>(page, "cbOpenScanMonitor")->setChecked(true);
    Fixture::child<QLineEdit>(page, "etDelayTime")->setText(QStringLiteral("80"));
    Fixture::press(page, Qt::Key_Return);
    QVERIFY(m_program.fakes.keyboard->isInstalled());
    QCOMPARE(InitLogic::getInstance()->settingScan->delayTime(), 80);
}

// ---- system -----------------------------------------------------------------------------------

void TestSettingPages::systemDefaults() {
    auto* page = Fixture::reopen<SettingSystemForm>();
    QVERIFY(checked(page, "cbShowSuspend"));
    QCOMPARE(Fixture::child<QLineEdit>(page, "etOpacity")->text(), QStringLiteral("100"));
    QVERIFY(checked(page, "cbShowTrayIcon"));
    QVERIFY(!checked(page, "cbAutoStart"));
    QVERIFY(checked(page, "cbTopMost"));
    QCOMPARE(Fixture::child<QLabel>(page, "lbVersion")->text(), QStringLiteral("当前版本：V3.1.2"));
}

void TestSettingPages::opacity_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored"); // -1: refused
    QTest::newRow("0") << "0" << -1;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("100") << "100" << 100;
    QTest::newRow("101") << "101" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestSettingPages::opacity() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    WindowSuspend* floating = WindowSuspend::getInstance();
    floating->applySetting();
    QSignalSpy tray(KvUiManage::getInstance(), &KvUiManage::refresh_tray_icon);
    const QByteArray before = m_program.configBytes();

    auto* page = Fixture::reopen<SettingSystemForm>();
    Fixture::child<QLineEdit>(page, "etOpacity")->setText(typed);
    Fixture::press(page, Qt::Key_Return);
    if (stored < 0) {
        QCOMPARE(Fixture::toasts(), QStringList{QStringLiteral("悬浮窗透明度范围为1-100")});
        QCOMPARE(m_program.configBytes(), before);
        QCOMPARE(CacheManage::getInstance()->settingSystem->opacity(), 100);
        QCOMPARE(floating->windowOpacity(), 1.0);
        QCOMPARE(tray.count(), 0);
        return;
    }
    QCOMPARE(Fixture::toasts(), QStringList{QStringLiteral("保存成功")});
    QCOMPARE(Fixture::saved<SettingSystem>()->opacity(), stored);
    QCOMPARE(CacheManage::getInstance()->settingSystem->opacity(), stored);
    QVERIFY(qAbs(floating->windowOpacity() - stored / 100.0) < 0.005); // kept in 8 bits
}

// Switched off, the floating window hides and forgets where it was dragged; on again, it shows at
// its default place. Left on, a save keeps the place the cashier dragged it to meanwhile.
void TestSettingPages::floatingWindowOff() {
    SettingSystem dragged;
    dragged.setSupspendX(300);
    dragged.setSupspendY(200);
    Fixture::store(dragged);
    Fixture::logIn();
    WindowSuspend* floating = WindowSuspend::getInstance();
    floating->applySetting();
    QCOMPARE(floating->pos(), QPoint(300, 200));

    auto* page = Fixture::reopen<SettingSystemForm>();
    // The floating window saves a drag into the shared copy while the page is open.
    CacheManage::getInstance()->settingSystem->setSupspendX(320);
    CacheManage::getInstance()->settingSystem->setSupspendY(210);
    Fixture::press(page, Qt::Key_Return);
    QVERIFY(floating->isVisible());
    QCOMPARE(floating->pos(), QPoint(320, 210));
    QCOMPARE(Fixture::saved<SettingSystem>()->supspendX(), 320);

    auto* show = Fixture::child<QCheckBox>(page, "cbShowSuspend");
    show->setChecked(false);
    Fixture::press(page, Qt::Key_Return);
    QVERIFY(!floating->isVisible());
    const auto saved = Fixture::saved<SettingSystem>();
    QVERIFY(!saved->isShowSuspend());
    QCOMPARE(saved->supspendX(), -1);
    QCOMPARE(saved->supspendY(), -1);

    show->setChecked(true);
    Fixture::press(page, Qt::Key_Return);
    QVERIFY(floating->isVisible());
    QCOMPARE(floating->pos(), FloatingPlace::defaultPosition());
    floating->hide();
}

// The tray icon, the autostart entry and the foreground timer of the form in front follow a save.
void TestSettingPages::systemSaveAppliesAtOnce() {
    platform::FakeSystem* system = m_program.fakes.system;
    QSignalSpy tray(KvUiManage::getInstance(), &KvUiManage::refresh_tray_icon);
    auto* page = Fixture::reopen<SettingSystemForm>();
    QCOMPARE(KvUiManage::getInstance()->currentForm.data(), page);

    Fixture::child<QCheckBox>(page, "cbShowTrayIcon")->setChecked(false);
    Fixture::child<QCheckBox>(page, "cbAutoStart")->setChecked(true);
    Fixture::child<QCheckBox>(page, "cbTopMost")->setChecked(false);
    page->foregroundTimer.start(1000);
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(tray.count(), 1);
    QCOMPARE(tray.takeFirst().value(0).toInt(), 0);
    QCOMPARE(system->autoStartEntries.size(), std::size_t(1));
    QVERIFY(!page->foregroundTimer.isActive());
    QVERIFY(!CacheManage::getInstance()->settingSystem->isSetTopMost());

    Fixture::child<QCheckBox>(page, "cbShowTrayIcon")->setChecked(true);
    Fixture::child<QCheckBox>(page, "cbAutoStart")->setChecked(false);
    Fixture::child<QCheckBox>(page, "cbTopMost")->setChecked(true);
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(tray.count(), 1);
    QCOMPARE(tray.takeFirst().value(0).toInt(), 1);
    QVERIFY(system->autoStartEntries.empty());
    QVERIFY(page->foregroundTimer.isActive());
    QCOMPARE(Fixture::toasts(), QStringList({QStringLiteral("保存成功"), QStringLiteral("保存成功")}));
}

// An entry the system refuses is told; the rest of the save stands.
void TestSettingPages::autostartFailureIsTold() {
    m_program.fakes.system->autoStartWritable = false;
    auto* page = Fixture::reopen<SettingSystemForm>();
    Fixture::child<QCheckBox>(page, "cbAutoStart")->setChecked(true);
    Fixture::child<QLineEdit>(page, "etOpacity")->setText(QStringLiteral("60"));
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(),
             QStringList({QStringLiteral("保存成功"), QStringLiteral("开机自启动设置失败")}));
    const auto saved = Fixture::saved<SettingSystem>();
    QVERIFY(saved->isAutoStart());
    QCOMPARE(saved->opacity(), 60);
    QCOMPARE(CacheManage::getInstance()->settingSystem->opacity(), 60);
}

QTEST_MAIN(TestSettingPages)
#include "tst_settingpages.moc"
