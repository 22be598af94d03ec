// The settings window (who is logged in, the shop's logo, the version, its buttons) and the rules
// every settings page shares: a page takes the window's place, Esc and the close button go back
// without saving, every show reloads the file, Enter saves, and a file that cannot be written is
// told and changes nothing.
#include "LocalWebServer.h"
#include "SettingPagesFixture.h"

#include "settings/SettingCheckoutForm.h"
#include "settings/SettingPrintForm.h"
#include "settings/SettingScanForm.h"
#include "settings/SettingSystemForm.h"

#include "platform/fake/FakeKeyboardHookSource.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

namespace {

const QColor kLogoColour(200, 30, 40);

// A page of the kind the capture and auto-checkout pages are: it keeps its edits across the show
// that follows a picker window.
class PickerPage : public SettingPageForm {
public:
    int reloads = 0;
    void hideForPicker() {
        keepEditsOnNextShow();
        hide();
    }

protected:
    void reload() override { ++reloads; }
    BaseSetting* readControls() override { return nullptr; }
};

// The settings window shown anew, so that it reads the login again.
SettingForm* showHubAnew() {
    if (QWidget* shown = KvUiManage::getInstance()->forms.value(QStringLiteral("SettingForm")))
        shown->hide();
    return SettingPagesFixture::show<SettingForm>();
}

QPixmap logo(SettingForm* hub) {
    return SettingPagesFixture::child<QLabel>(hub, "imgHead")->pixmap(Qt::ReturnByValue);
}

} // namespace

class TestSettingWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void showsWhoIsLoggedIn_data();
    void showsWhoIsLoggedIn();
    void logoInCircle_data();
    void logoInCircle();
    void handoverOnlyTells();
    void pageTakesTheWindowsPlace_data();
    void pageTakesTheWindowsPlace();
    void leavingDropsUnsavedEdits();
    void enterTwiceSavesTwice();
    void unwritableFileChangesNothing_data();
    void unwritableFileChangesNothing();
    void keptEditsSurviveOneShow();
    void coreLinkOpensTheWindow();

private:
    SettingPagesFixture m_program;
    LocalWebServer m_web;
};

void TestSettingWindow::initTestCase() {
    QVERIFY(m_program.setUp());
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(kLogoColour);
    QBuffer buffer(&m_web.png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(logo.save(&buffer, "PNG"));
    QVERIFY(m_web.start());
}

void TestSettingWindow::init() {
    m_program.removeConfig();
    SettingPagesFixture::logIn();
    SettingPagesFixture::forgetToasts();
}

void TestSettingWindow::showsWhoIsLoggedIn_data() {
    QTest::addColumn<QVariantMap>("shop");
    QTest::addColumn<QVariantMap>("user");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("subbranch");
    QTest::newRow("shop and cashier")
        << QVariantMap{{"shopName", "佩尔托<b>店</b>"}} << QVariantMap{{"realname", "李四"}} << "李四"
        << "佩尔托<b>店</b>";
    QTest::newRow("a login without shop and cashier") << QVariantMap() << QVariantMap() << ""
                                                      << "";
}

void TestSettingWindow::showsWhoIsLoggedIn() {
    QFETCH(QVariantMap, shop);
    QFETCH(QVariantMap, user);
    SettingPagesFixture::logIn(shop, user, QVariantMap());
    SettingForm* hub = showHubAnew();
    QVERIFY(hub && hub->isVisible());
    QCOMPARE(hub->size(), QSize(400, 500));
    auto* account = SettingPagesFixture::child<QLabel>(hub, "lbAccount");
    auto* subbranch = SettingPagesFixture::child<QLabel>(hub, "lbSubbranch");
    QTEST(account->text(), "account");
    QTEST(subbranch->text(), "subbranch");
    QCOMPARE(subbranch->textFormat(), Qt::PlainText);
    QCOMPARE(SettingPagesFixture::child<QLabel>(hub, "lbVersion")->text(),
             QStringLiteral("当前版本：V3.1.2"));
    // Without a logo address the circle is empty all the same.
    QTRY_VERIFY(!logo(hub).isNull());
    QCOMPARE(logo(hub).toImage().pixelColor(40, 40).alpha(), 0);
}

void TestSettingWindow::logoInCircle_data() {
    QTest::addColumn<bool>("served");
    QTest::newRow("a served picture fills the circle") << true;
    QTest::newRow("a closed port leaves it empty") << false;
}

void TestSettingWindow::logoInCircle() {
    QFETCH(bool, served);
    QString url = m_web.url(QStringLiteral("/logo.png"));
    if (!served) {
        LocalWebServer closed;
        QVERIFY(closed.start());
        url = closed.url(QStringLiteral("/logo.png"));
    }
    SettingPagesFixture::logIn(1, url);
    SettingForm* hub = showHubAnew();
    QTRY_VERIFY(!logo(hub).isNull());
    const QImage circle = logo(hub).toImage();
    QCOMPARE(circle.size(), QSize(80, 80));
    QCOMPARE(circle.pixelColor(1, 1).alpha(), 0); // outside the circle
    if (served)
        QCOMPARE(circle.pixelColor(40, 40), kLogoColour);
    else
        QCOMPARE(circle.pixelColor(40, 40).alpha(), 0);
}

void TestSettingWindow::handoverOnlyTells() {
    SettingForm* hub = SettingPagesFixture::show<SettingForm>();
    const int forms = KvUiManage::getInstance()->forms.size();
    SettingPagesFixture::child<QToolButton>(hub, "btnHandover")->click();
    QCOMPARE(SettingPagesFixture::toasts(), QStringList{QStringLiteral("功能暂未开放，敬请期待...")});
    QVERIFY(hub->isVisible());
    QCOMPARE(KvUiManage::getInstance()->forms.size(), forms);
}

void TestSettingWindow::pageTakesTheWindowsPlace_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("height");
    QTest::newRow("收银设置") << "btnCheckout"
                              << "SettingCheckoutForm" << 500;
    QTest::newRow("扫码设置") << "btnScan"
                              << "SettingScanForm" << 500;
    QTest::newRow("识别设置") << "btnIdentify"
                              << "SettingIdentifyForm" << 654;
    QTest::newRow("打印设置") << "btnPrint"
                              << "SettingPrintForm" << 500;
    QTest::newRow("快捷键") << "btnShortcutKey"
                            << "SettingShortCutForm" << 500;
    QTest::newRow("系统设置") << "btnSystem"
                              << "SettingSystemForm" << 500;
    QTest::newRow("自动结账") << "btnAutoInput"
                              << "SettingAutoCheckoutForm" << 500;
}

void TestSettingWindow::pageTakesTheWindowsPlace() {
    QFETCH(QString, button);
    QFETCH(QString, page);
    QFETCH(int, height);
    SettingForm* hub = SettingPagesFixture::show<SettingForm>();
    hub->move(123, 77);
    hub->findChild<QToolButton*>(button)->click();
    QWidget* shown = KvUiManage::getInstance()->forms.value(page);
    QVERIFY(shown && shown->isVisible());
    QVERIFY(!hub->isVisible());
    QCOMPARE(shown->pos(), QPoint(123, 77));
    QCOMPARE(shown->size(), QSize(400, height));
    QCOMPARE(KvUiManage::getInstance()->currentForm.data(), shown);

    // Esc brings the settings window back where the page was.
    shown->move(150, 90);
    SettingPagesFixture::press(shown, Qt::Key_Escape);
    QVERIFY(hub->isVisible());
    QVERIFY(!shown->isVisible());
    QCOMPARE(hub->pos(), QPoint(150, 90));
    QVERIFY(SettingPagesFixture::toasts().isEmpty());
}

// Esc and the title bar's close button leave without saving; the next show reads the file again.
void TestSettingWindow::leavingDropsUnsavedEdits() {
    auto* page = SettingPagesFixture::reopen<SettingCheckoutForm>();
    auto* chooseOperator = SettingPagesFixture::child<QCheckBox>(page, "cbChooseOperator");
    QVERIFY(!chooseOperator->isChecked());
    chooseOperator->setChecked(true);
    SettingPagesFixture::press(page, Qt::Key_Escape);
    page = SettingPagesFixture::show<SettingCheckoutForm>();
    QVERIFY(!chooseOperator->isChecked());

    chooseOperator->setChecked(true);
    SettingPagesFixture::child<QAbstractButton>(page, "btnClose")->click();
    QVERIFY(SettingPagesFixture::show<SettingForm>()->isVisible());
    SettingPagesFixture::show<SettingCheckoutForm>();
    QVERIFY(!chooseOperator->isChecked());
    QVERIFY(m_program.configBytes().isEmpty());
    QVERIFY(SettingPagesFixture::toasts().isEmpty());
}

// Enter from a field saves, twice when pressed twice, and the page stays open.
void TestSettingWindow::enterTwiceSavesTwice() {
    auto* page = SettingPagesFixture::reopen<SettingScanForm>();
    auto* delay = SettingPagesFixture::child<QLineEdit>(page, "etDelayTime");
    delay->setFocus();
    delay->setText(QStringLiteral("200"));
    SettingPagesFixture::press(page, Qt::Key_Return);
    QCOMPARE(SettingPagesFixture::saved<SettingScan>()->delayTime(), 200);
    delay->setText(QStringLiteral("300"));
    SettingPagesFixture::press(page, Qt::Key_Enter);
    QCOMPARE(SettingPagesFixture::saved<SettingScan>()->delayTime(), 300);
    QCOMPARE(SettingPagesFixture::toasts(),
             QStringList({QStringLiteral("保存成功"), QStringLiteral("保存成功")}));
    QVERIFY(page->isVisible());
}

void TestSettingWindow::unwritableFileChangesNothing_data() {
    QTest::addColumn<QString>("page");
    QTest::newRow("checkout: shared copy reloaded in place") << "SettingCheckoutForm";
    QTest::newRow("print: shared copy replaced") << "SettingPrintForm";
    QTest::newRow("system: shared copy and its effects") << "SettingSystemForm";
    QTest::newRow("scan: the scanner") << "SettingScanForm";
}

// "config.ini" a folder cannot be written, not even by root.
void TestSettingWindow::unwritableFileChangesNothing() {
    QFETCH(QString, page);
    CacheManage* cache = CacheManage::getInstance();
    const QPointer<SettingCheckout> checkout = cache->settingCheckout;
    const QPointer<SettingPrint> print = cache->settingPrint;
    const QPointer<SettingSystem> system = cache->settingSystem;
    QSignalSpy tray(KvUiManage::getInstance(), &KvUiManage::refresh_tray_icon);
    const int installs = m_program.fakes.keyboard->installCount();

    QVERIFY(QDir().mkpath(SettingHelper::configPath()));
    BaseForm* form = nullptr;
    if (page == QLatin1String("SettingCheckoutForm")) {
        form = SettingPagesFixture::reopen<SettingCheckoutForm>();
        SettingPagesFixture::child<QCheckBox>(form, "cbChooseOperator")->setChecked(true);
    } else if (page == QLatin1String("SettingPrintForm")) {
        form = SettingPagesFixture::reopen<SettingPrintForm>();
        SettingPagesFixture::child<QLineEdit>(form, "etCheckoutPrintCount")->setText(QStringLiteral("3"));
    } else if (page == QLatin1String("SettingSystemForm")) {
        form = SettingPagesFixture::reopen<SettingSystemForm>();
        SettingPagesFixture::child<QCheckBox>(form, "cbShowTrayIcon")->setChecked(false);
    } else {
        form = SettingPagesFixture::reopen<SettingScanForm>();
    }
    SettingPagesFixture::press(form, Qt::Key_Return);
    QCOMPARE(SettingPagesFixture::toasts(), QStringList{QStringLiteral("保存失败，请检查程序目录是否可写")});
    QVERIFY(QFileInfo(SettingHelper::configPath()).isDir());
    QCOMPARE(cache->settingCheckout.data(), checkout.data());
    QVERIFY(!cache->settingCheckout->isChooseOperator());
    QCOMPARE(cache->settingPrint.data(), print.data());
    QCOMPARE(cache->settingPrint->checkoutPrintCount(), 1);
    QCOMPARE(cache->settingSystem.data(), system.data());
    QVERIFY(cache->settingSystem->isShowTrayIcon());
    QCOMPARE(tray.count(), 0);
    QCOMPARE(m_program.fakes.keyboard->installCount(), installs);
    QVERIFY(QDir(SettingHelper::configPath()).removeRecursively());
}

void TestSettingWindow::keptEditsSurviveOneShow() {
    PickerPage page;
    page.show();
    QCOMPARE(page.reloads, 1);
    page.hideForPicker();
    page.show();
    QCOMPARE(page.reloads, 1);
    page.hide();
    page.show();
    QCOMPARE(page.reloads, 2);
}

void TestSettingWindow::coreLinkOpensTheWindow() {
    SettingPagesFixture::show<SettingCheckoutForm>();
    CoreLinks& links = InitLogic::getInstance()->links;
    links.showSettings();
    QWidget* hub = KvUiManage::getInstance()->forms.value(QStringLiteral("SettingForm"));
    QVERIFY(hub && hub->isVisible());
    QVERIFY(!links.unwiredCalls.contains(QStringLiteral("showSettings")));
}

QTEST_MAIN(TestSettingWindow)
#include "tst_settingwindow.moc"
