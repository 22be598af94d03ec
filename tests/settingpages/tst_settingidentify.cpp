// The amount-capture settings page: what it shows per mode, the checks of a save, what a save
// writes per mode and what it changes at once (the shared copy, capture restarted or stopped),
// and its previews: the picked POS control (fake desktop and mouse hook), the cut or saved screen
// area (the template recogniser on a shown offscreen window) and the port the search found.
#include "SettingPagesFixture.h"

#include "DigitStrip.h"
#include "HeldDebounce.h"
#include "PosWindows.h"
#include "StripWindow.h"

#include "capture/AutoSearchComDialog.h"
#include "capture/CaptureTimings.h"
#include "capture/IdentityLogic.h"
#include "model/settings/SettingIdentify.h"
#include "ocr/OpencvCore.h"
#include "settings/SettingIdentifyForm.h"
#include "ui/Button.h"
#include "ui/UiTimings.h"

#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeMouseHookSource.h"
#include "ports/DeviceUtil.h"
#include "window/HwndHelper.h"

#include "XServerInput.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>

namespace {

using Fixture = SettingPagesFixture;
using platform::WindowHandle;

const QString kSaved = QStringLiteral("保存成功");
const QStringList kPorts{QStringLiteral("COM7"), QStringLiteral("COM8")};

digitstrip::Style stripStyle() {
    digitstrip::Style style;
    style.pixelSize = 30;
    return style;
}

// The amounts capture hands on from now.
class AmountSpy : public QSignalSpy {
public:
    AmountSpy() : QSignalSpy(KvUiManage::getInstance(), &KvUiManage::request_Amount) {}
};

// Counts the times a widget was hidden.
class HideCounter : public QObject {
public:
    int hides = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            ++hides;
        return false;
    }
};

QString text(QWidget* page, const char* label) {
    return Fixture::child<QLabel>(page, label)->text();
}

bool hasImage(QWidget* page) {
    return !Fixture::child<QLabel>(page, "lbCutImage")->pixmap(Qt::ReturnByValue).isNull();
}

bool showsRow(QWidget* page, const char* name) {
    return !Fixture::child<QWidget>(page, name)->isHidden();
}

// Whether the screen shows the window as it draws itself: of its pixels that are not its white
// background (the items' text, the marked item, the frame), nearly all are on the screen there.
bool onScreen(QWidget* window) {
    const QImage own = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect place = window->geometry();
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, place.x(), place.y(), place.width(), place.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    if (screen.size() != own.size())
        return false;
    int drawn = 0;
    int matching = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            const QRgb mine = own.pixel(x, y);
            if (qGray(mine) > 240)
                continue;
            ++drawn;
            const QRgb seen = screen.pixel(x, y);
            if (qAbs(qRed(mine) - qRed(seen)) + qAbs(qGreen(mine) - qGreen(seen)) +
                    qAbs(qBlue(mine) - qBlue(seen)) <
                24)
                ++matching;
        }
    }
    return drawn > 0 && matching * 10 >= drawn * 9;
}

} // namespace

class TestSettingIdentify : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void switchesShowTheRowsOfTheSavedMode();
    void saveChecks_data();
    void saveChecks();
    void serialFieldsPerMode_data();
    void serialFieldsPerMode();
    void imageSaveWritesTheAreaAndRestartsCapture();
    void savedAreaIsReadWhereverThePageIs();
    void pickedControlIsPreviewedAndSaved();
    void cancelledPickShowsThePageAgain();
    void captureOffKeepsTheRestAndStops();
    void searchedPortIsSelectedAndSaved();
    void enterGoesThroughTheClickGuard();
    void listOpensWhereItIsClicked();

private:
    // The page opened anew, capture switched on in the given mode.
    SettingIdentifyForm* openInMode(int mode);
    // The strip of the amount, rendered as the POS shows it.
    QPixmap strip(const QString& amount) const;

    SettingPagesFixture m_program;
    PosWindows m_pos;
    StripWindow* m_screen = nullptr;
};

void TestSettingIdentify::initTestCase() {
    QVERIFY(m_program.setUp());
    m_pos.desktop = m_program.fakes.desktop;
    HwndHelper::setTextTimeout(20);
    DeviceUtil::setExtraSerialPorts(kPorts);
    CaptureTimings timings;
    timings.hidePauseMs = 10;
    CaptureTimings::set(timings);
    UiTimings ui = UiTimings::current();
    ui.buttonDebounceMs = -1; // every click counts, unless a test says otherwise
    UiTimings::set(ui);
    QVERIFY(digitstrip::writeTemplates(m_program.dir.filePath(QStringLiteral("template")), stripStyle(),
                                       QStringLiteral("s"), QStringLiteral("0123456789.￥元")));
    OpencvCore::getInstance()->reloadTemplates();
    // Right of the page (at the screen's left edge), not under it.
    m_screen = new StripWindow(QRect(410, 10, 380, 140));
    m_screen->showText(QStringLiteral("12.50"), stripStyle());
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen));
}

void TestSettingIdentify::cleanupTestCase() {
    delete m_screen;
    DeviceUtil::setExtraSerialPorts({});
}

void TestSettingIdentify::init() {
    m_program.removeConfig();
    Fixture::logIn();
    if (auto* page = qobject_cast<SettingIdentifyForm*>(
            KvUiManage::getInstance()->forms.value(QStringLiteral("SettingIdentifyForm")))) {
        page->pickedHwnd = 0;
        page->cutRect = QRect();
        page->cutTargetHwnd = 0;
    }
    Fixture::forgetToasts();
}

void TestSettingIdentify::cleanup() {
    IdentityLogic::getInstance()->stopMonitor();
    for (WindowHandle top : m_program.fakes.desktop->children(0))
        m_program.fakes.desktop->removeWindow(top);
    MessageDialog::closeAll();
}

SettingIdentifyForm* TestSettingIdentify::openInMode(int mode) {
    auto* page = Fixture::reopen<SettingIdentifyForm>();
    page->move(0, 0);
    Fixture::child<QCheckBox>(page, "cbIsIdentify")->setChecked(true);
    Fixture::child<QComboBox>(page, "cbIdentifyType")->setCurrentIndex(mode);
    return page;
}

QPixmap TestSettingIdentify::strip(const QString& amount) const {
    return QPixmap::fromImage(digitstrip::render(amount, stripStyle()));
}

void TestSettingIdentify::switchesShowTheRowsOfTheSavedMode() {
    SettingIdentify stored;
    stored.setType(SettingIdentify::ModeImage);
    stored.ensureDisplayData()->setType(2);
    Fixture::store(stored);
    auto* page = Fixture::reopen<SettingIdentifyForm>();
    // Capture off: only the switches and the filler.
    QVERIFY(!Fixture::child<QComboBox>(page, "cbIdentifyType")->isEnabled());
    QVERIFY(showsRow(page, "layoutSpace"));
    QVERIFY(!showsRow(page, "layoutCom") && !showsRow(page, "layoutHwnd") &&
            !showsRow(page, "layoutCapture"));

    Fixture::child<QCheckBox>(page, "cbIsIdentify")->setChecked(true);
    QVERIFY(Fixture::child<QComboBox>(page, "cbIdentifyType")->isEnabled());
    QCOMPARE(Fixture::child<QComboBox>(page, "cbIdentifyType")->currentIndex(), 2);
    QVERIFY(showsRow(page, "layoutCapture") && !showsRow(page, "layoutSpace"));
    QCOMPARE(text(page, "lbCutImage"), QStringLiteral("截取图片将会在此区域显示"));
    QCOMPARE(Fixture::child<QLineEdit>(page, "etCutTick")->text(), QStringLiteral("500"));

    // The relay mode of the saved display record: both port rows, no search.
    Fixture::child<QComboBox>(page, "cbIdentifyType")->setCurrentIndex(0);
    QVERIFY(showsRow(page, "layoutCom") && !showsRow(page, "layoutCapture"));
    QVERIFY(showsRow(page, "layoutComType1") && showsRow(page, "layoutComType3") &&
            !showsRow(page, "layoutComType2"));
    QVERIFY(!showsRow(page, "btnAutoSelectCom"));
    Fixture::child<QComboBox>(page, "cbComType")->setCurrentIndex(1);
    QVERIFY(!showsRow(page, "layoutComType1") && !showsRow(page, "layoutComType3") &&
            showsRow(page, "layoutComType2"));
    Fixture::child<QComboBox>(page, "cbComType")->setCurrentIndex(0);
    QVERIFY(showsRow(page, "layoutComType1") && showsRow(page, "btnAutoSelectCom") &&
            !showsRow(page, "layoutComType3"));
    // A saved port that is gone: the first port.
    QCOMPARE(Fixture::child<QComboBox>(page, "cbCom")->currentText(), DeviceUtil::getSerialList().value(0));

    Fixture::child<QComboBox>(page, "cbIdentifyType")->setCurrentIndex(1);
    QVERIFY(showsRow(page, "layoutHwnd") && !showsRow(page, "layoutCom"));
    QCOMPARE(text(page, "lbHwndAmount"), QStringLiteral("当前识别金额：无"));
}

void TestSettingIdentify::saveChecks_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariantMap>("controls");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("refusal"); // empty: saved

    const QString tickRange = SettingIdentifyForm::TICK_RANGE_TEXT;
    QTest::newRow("interval 500") << 2 << QVariantMap{{"etCutTick", "500"}} << true << QString();
    QTest::newRow("interval 5000") << 2 << QVariantMap{{"etCutTick", "5000"}} << true << QString();
    QTest::newRow("interval 499") << 2 << QVariantMap{{"etCutTick", "499"}} << true << tickRange;
    QTest::newRow("interval 5001") << 2 << QVariantMap{{"etCutTick", "5001"}} << true << tickRange;
    QTest::newRow("no interval") << 2 << QVariantMap{{"etCutTick", ""}} << true << tickRange;
    QTest::newRow("no cut image") << 2 << QVariantMap{{"etCutTick", "500"}} << false
                                  << SettingIdentifyForm::NO_CUT_TEXT;
    QTest::newRow("no picked control") << 1 << QVariantMap() << false << SettingIdentifyForm::NO_WINDOW_TEXT;
    QTest::newRow("port mode without a port")
        << 0 << QVariantMap{{"cbComType", 0}, {"cbCom", -1}} << false << SettingIdentifyForm::NO_PORT_TEXT;
    QTest::newRow("process mode without a name") << 0 << QVariantMap{{"cbComType", 1}, {"etProcessName", " "}}
                                                 << false << SettingIdentifyForm::NO_PROCESS_TEXT;
    QTest::newRow("relay without a port")
        << 0 << QVariantMap{{"cbComType", 2}, {"cbCom", -1}} << false << SettingIdentifyForm::NO_PORT_TEXT;
    QTest::newRow("relay without the real display")
        << 0 << QVariantMap{{"cbComType", 2}, {"cbTranspondCom", -1}} << false
        << SettingIdentifyForm::NO_REAL_PORT_TEXT;
}

void TestSettingIdentify::saveChecks() {
    QFETCH(int, mode);
    QFETCH(QVariantMap, controls);
    QFETCH(bool, cut);
    QFETCH(QString, refusal);
    const QPointer<SettingIdentify> shared = CacheManage::getInstance()->settingIdentify;
    auto* page = openInMode(mode);
    Fixture::setControls(page, controls);
    if (cut)
        page->cut_pixmap(strip(QStringLiteral("8")), QRect(430, 30, 60, 40));
    AmountSpy amounts;
    Fixture::press(page, Qt::Key_Return);

    if (!refusal.isEmpty()) {
        QCOMPARE(Fixture::toasts(), QStringList{refusal});
        QVERIFY(!Fixture::saved<SettingIdentify>()->isOpenMonitor());
        QCOMPARE(CacheManage::getInstance()->settingIdentify.data(), shared.data());
        QCOMPARE(amounts.count(), 0); // capture goes on as it was
        return;
    }
    QCOMPARE(Fixture::toasts(), QStringList{kSaved});
    const auto saved = Fixture::saved<SettingIdentify>();
    QVERIFY(saved->isOpenMonitor());
    QCOMPARE(saved->type(), mode);
    QCOMPARE(saved->captureDataObject()->cutTick(), controls.value("etCutTick").toInt());
}

void TestSettingIdentify::serialFieldsPerMode_data() {
    QTest::addColumn<QVariantMap>("controls");
    QTest::addColumn<QVariantMap>("expected");
    QTest::newRow("port") << QVariantMap{{"cbComType", 0},
                                         {"cbCom", "COM8"},
                                         {"cbAmountType", 2},
                                         {"etDisturbData", "1B 40"}}
                          << QVariantMap{{"type", 0},
                                         {"name", "COM8"},
                                         {"processName", "old.exe"},
                                         {"transpondName", "COM2"},
                                         {"amountType", 2},
                                         {"disturbData", "1B 40"}};
    QTest::newRow("process") << QVariantMap{{"cbComType", 1}, {"etProcessName", "pos.exe"}}
                             << QVariantMap{{"type", 1},
                                            {"name", "COM1"},
                                            {"processName", "pos.exe"},
                                            {"transpondName", "COM2"},
                                            {"amountType", 3}};
    QTest::newRow("relay") << QVariantMap{{"cbComType", 2}, {"cbCom", "COM7"}, {"cbTranspondCom", "COM8"}}
                           << QVariantMap{{"type", 2},
                                          {"name", "COM7"},
                                          {"processName", "old.exe"},
                                          {"transpondName", "COM8"}};
}

// Only the fields of the chosen display mode are written; the others stay as saved.
void TestSettingIdentify::serialFieldsPerMode() {
    QFETCH(QVariantMap, controls);
    QFETCH(QVariantMap, expected);
    SettingIdentify stored;
    DisplayData* display = stored.ensureDisplayData();
    display->setName(QStringLiteral("COM1"));
    display->setProcessName(QStringLiteral("old.exe"));
    display->setTranspondName(QStringLiteral("COM2"));
    display->setAmountType(3);
    Fixture::store(stored);
    auto* page = openInMode(0);
    Fixture::setControls(page, controls);
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{kSaved});
    const auto saved = Fixture::saved<SettingIdentify>();
    QVERIFY(saved->isOpenMonitor());
    QCOMPARE(saved->type(), 0);
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(saved->displayDataObject()->property(qPrintable(it.key())), it.value());
}

void TestSettingIdentify::imageSaveWritesTheAreaAndRestartsCapture() {
    SettingIdentify stored;
    stored.setType(SettingIdentify::ModeImage);
    stored.ensureCaptureData()->setMultiple(1.7); // none of the choices
    Fixture::store(stored);
    const QPointer<SettingIdentify> before = CacheManage::getInstance()->settingIdentify;
    auto* page = openInMode(2);
    QCOMPARE(Fixture::child<QComboBox>(page, "cbMultiple")->currentIndex(), -1);
    Fixture::setControls(page, {{"cbCaptureType", 1}, {"etCutTick", "800"}, {"cbFixedPoint", true}});

    // The POS window under the area's corner; its client area starts 4 and 30 pixels in.
    const WindowHandle top = m_pos.addFramed("TFormMain", "收银台", 100, 50, 700, 500, 4, 30);
    m_pos.add(top, "TPanel", 100, "", 250, 150);

    page->cut_pixmap(strip(QStringLiteral("￥12.50元")), QRect(300, 200, 120, 40));
    QVERIFY(hasImage(page));
    QCOMPARE(text(page, "lbCaptureAmount"), QStringLiteral("识别金额：12.50"));
    QCOMPARE(page->cutTargetHwnd, WId(top));

    AmountSpy amounts;
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{kSaved});
    const auto saved = Fixture::saved<SettingIdentify>();
    const CaptureData* area = saved->captureDataObject();
    QCOMPARE(QRect(area->x(), area->y(), area->width(), area->height()), QRect(300, 200, 120, 40));
    QCOMPARE(area->cutTick(), 800);
    QCOMPARE(area->type(), 1);
    QCOMPARE(area->multiple(), 1.0);
    QVERIFY(area->isFixedPoint());
    QCOMPARE(area->szPClasName(), QStringLiteral("TFormMain"));
    QCOMPARE(area->szPWindowName(), QStringLiteral("收银台"));
    QCOMPARE(QPoint(area->xP(), area->yP()), QPoint(300 - 104, 200 - 80));

    // The shared copy is a new one with the saved values, and capture reads it at once.
    const QPointer<SettingIdentify> shared = CacheManage::getInstance()->settingIdentify;
    QVERIFY(!before); // replaced, not kept
    QVERIFY(shared);
    QCOMPARE(shared->captureDataObject()->cutTick(), 800);
    QVERIFY(IdentityLogic::getInstance()->isPolling());
    QCOMPARE(IdentityLogic::getInstance()->pollInterval(), 800);
    QVERIFY(amounts.count() >= 1);
    QCOMPARE(amounts.first().first().toString(), QString()); // every start clears first

    // Without a window under the area the area is read where it is.
    for (WindowHandle window : m_program.fakes.desktop->children(0))
        m_program.fakes.desktop->removeWindow(window);
    page->cut_pixmap(strip(QStringLiteral("8")), QRect(300, 200, 60, 40));
    QCOMPARE(text(page, "lbCaptureAmount"), QStringLiteral("识别金额：8"));
    Fixture::press(page, Qt::Key_Return);
    QVERIFY(!Fixture::saved<SettingIdentify>()->captureDataObject()->isFixedPoint());

    // A confirmed picker without a selection leaves nothing to save.
    page->cut_pixmap(QPixmap(), QRect());
    QVERIFY(!hasImage(page));
    QCOMPARE(text(page, "lbCaptureAmount"),
             QStringLiteral("当前识别金额：无法识别金额，请确保截取区域是有效的金额区域"));
    Fixture::forgetToasts();
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{SettingIdentifyForm::NO_CUT_TEXT});
}

// The saved area is grabbed when the page opens, and on "刷新"; over the page, the page steps
// aside for the grab and comes back with its edits.
void TestSettingIdentify::savedAreaIsReadWhereverThePageIs() {
    auto* page = openInMode(2);
    Fixture::child<QPushButton>(page, "btnRefresh")->click();
    QCOMPARE(Fixture::toasts(), QStringList{SettingIdentifyForm::NO_AREA_TEXT});

    SettingIdentify stored;
    stored.setIsOpenMonitor(true);
    stored.setType(SettingIdentify::ModeImage);
    CaptureData* area = stored.ensureCaptureData();
    area->setType(1);
    const QPoint corner = m_screen->stripOrigin();
    area->setX(corner.x());
    area->setY(corner.y());
    area->setWidth(200);
    area->setHeight(60);
    Fixture::store(stored);
    HideCounter hides;
    page = Fixture::reopen<SettingIdentifyForm>();
    page->installEventFilter(&hides);
    QTRY_VERIFY(hasImage(page));
    QCOMPARE(text(page, "lbCaptureAmount"), QStringLiteral("识别金额：12.50"));
    QCOMPARE(hides.hides, 0); // the page is not over the area

    // Over the area: hidden for the grab, shown again, the unsaved edit kept.
    Fixture::child<QCheckBox>(page, "cbIsTips")->setChecked(false);
    m_screen->showText(QStringLiteral("36.80"), stripStyle());
    page->move(corner.x() - 100, 0);
    Fixture::child<QPushButton>(page, "btnRefresh")->click();
    QCOMPARE(hides.hides, 1);
    QVERIFY(page->isVisible());
    QCOMPARE(text(page, "lbCaptureAmount"), QStringLiteral("识别金额：36.80"));
    QVERIFY(!Fixture::child<QCheckBox>(page, "cbIsTips")->isChecked());
    page->removeEventFilter(&hides);
    m_screen->showText(QStringLiteral("12.50"), stripStyle());
}

void TestSettingIdentify::pickedControlIsPreviewedAndSaved() {
    platform::FakeDesktop* desktop = m_program.fakes.desktop;
    platform::FakeMouseHookSource* mouse = m_program.fakes.mouse;
    const WindowHandle top = m_pos.add(0, "TFormMain", 300, "收银台", 0, 0);
    const WindowHandle panel = m_pos.add(top, "TPanel", 100, "", 0, 0);
    m_pos.add(panel, "TLabel", 20, "合计", 0, 0);
    m_pos.add(panel, "TEdit", 24, "合计: 35.80", 0, 40);
    const WindowHandle box = m_pos.add(top, "TGroupBox", 80, "", 0, 200);
    m_pos.add(box, "TEdit", 22, "", 0, 210);
    const auto pickAt = [&](int x, int y) {
        QVERIFY(mouse->isInstalled());
        desktop->cursor = platform::ScreenPoint{x, y};
        QVERIFY(mouse->send(platform::mousemsg::LeftButtonDown, x, y));
    };

    const QPointer<SettingIdentify> before = CacheManage::getInstance()->settingIdentify;
    auto* page = openInMode(1);
    Fixture::child<QCheckBox>(page, "cbIsTips")->setChecked(false); // unsaved
    Fixture::child<QPushButton>(page, "btnHwndChoose")->click();
    QVERIFY(!page->isVisible());
    pickAt(20, 50);
    QTRY_VERIFY(page->isVisible());
    QCOMPARE(text(page, "lbHwndAmount"), QStringLiteral("识别金额：合计: 35.80"));
    QVERIFY(!Fixture::child<QCheckBox>(page, "cbIsTips")->isChecked()); // the reload was skipped
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{kSaved});
    auto saved = Fixture::saved<SettingIdentify>();
    QVERIFY(!saved->isCheckAmount());
    const HwndFormData* control = saved->hwndFormDataObject();
    QCOMPARE(control->szPClasName(), QStringLiteral("TFormMain"));
    QCOMPARE(control->szPWindowName(), QStringLiteral("收银台"));
    QCOMPARE(control->szClassName(), QStringLiteral("TEdit"));
    QCOMPARE(control->szWindowName(), QStringLiteral("合计: 35.80"));
    QCOMPARE(control->height(), 24);
    QCOMPARE(control->index(), 2);
    QCOMPARE(control->childParentStr(), QStringLiteral("TPanelX100"));
    QCOMPARE(control->windowList(), (QStringList{"TLabelX20", "TEditX24", "TGroupBoxX80"}));
    QVERIFY(!before);
    QVERIFY(IdentityLogic::getInstance()->isPolling());
    QCOMPARE(IdentityLogic::getInstance()->pollInterval(), CaptureTimings::current().windowTextTickMs);

    // An empty control is told, and saved all the same (capture then reads nothing from it).
    Fixture::child<QPushButton>(page, "btnHwndChoose")->click();
    pickAt(5, 215);
    QTRY_VERIFY(page->isVisible());
    QCOMPARE(text(page, "lbHwndAmount"), QStringLiteral("当前识别金额：无法识别金额，请确保窗体的有效性"));
    Fixture::forgetToasts();
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{kSaved});
    saved = Fixture::saved<SettingIdentify>();
    QCOMPARE(saved->hwndFormDataObject()->szWindowName(), QString());
    QCOMPARE(saved->hwndFormDataObject()->childParentStr(), QStringLiteral("TGroupBoxX80"));
    // Its neighbours replace the earlier control's.
    QCOMPARE(saved->hwndFormDataObject()->windowList(), (QStringList{"TGroupBoxX80", "TEditX22", ""}));

    // A control without neighbours (the only child of its window) keeps the saved list.
    const WindowHandle solo = m_pos.add(0, "TSolo", 100, "副屏", 400, 0);
    m_pos.add(solo, "TEdit", 24, "8.00", 400, 40);
    Fixture::child<QPushButton>(page, "btnHwndChoose")->click();
    pickAt(405, 45);
    QTRY_VERIFY(page->isVisible());
    Fixture::forgetToasts();
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{kSaved});
    saved = Fixture::saved<SettingIdentify>();
    QCOMPARE(saved->hwndFormDataObject()->szPClasName(), QStringLiteral("TSolo"));
    QCOMPARE(saved->hwndFormDataObject()->szWindowName(), QStringLiteral("8.00"));
    QCOMPARE(saved->hwndFormDataObject()->index(), 0);
    QCOMPARE(saved->hwndFormDataObject()->windowList(), (QStringList{"TGroupBoxX80", "TEditX22", ""}));

    // The POS window itself is not a control inside it.
    Fixture::child<QPushButton>(page, "btnHwndChoose")->click();
    pickAt(5, 150);
    QTRY_VERIFY(page->isVisible());
    QCOMPARE(page->pickedHwnd, WId(top));
    Fixture::forgetToasts();
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{SettingIdentifyForm::NO_WINDOW_TEXT});
    QCOMPARE(Fixture::saved<SettingIdentify>()->hwndFormDataObject()->childParentStr(),
             QStringLiteral("TSoloX100"));
}

// A pick ended from elsewhere shows the page again with its unsaved choices: the port search
// closed meanwhile (which restarts capture), or logout (which stops it). A later show reloads.
void TestSettingIdentify::cancelledPickShowsThePageAgain() {
    auto* page = openInMode(1);
    QCheckBox* tips = Fixture::child<QCheckBox>(page, "cbIsTips");
    tips->setChecked(false);
    IdentityLogic::getInstance()->startAutoSearchCom();
    const QPointer<AutoSearchComDialog> dialog = IdentityLogic::getInstance()->openSearchDialog();
    QVERIFY(dialog);
    Fixture::child<QPushButton>(page, "btnHwndChoose")->click();
    QVERIFY(m_program.fakes.mouse->isInstalled());
    QVERIFY(!page->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog);
    QVERIFY(!m_program.fakes.mouse->isInstalled());
    QVERIFY(page->isVisible());
    QVERIFY(!tips->isChecked());

    Fixture::child<QPushButton>(page, "btnHwndChoose")->click();
    QVERIFY(!page->isVisible());
    IdentityLogic::getInstance()->stopMonitor(); // as logout does
    QVERIFY(!m_program.fakes.mouse->isInstalled());
    QVERIFY(page->isVisible());
    QVERIFY(!tips->isChecked());
    page = Fixture::reopen<SettingIdentifyForm>();
    QVERIFY(Fixture::child<QCheckBox>(page, "cbIsTips")->isChecked()); // reloaded from the file
}

void TestSettingIdentify::captureOffKeepsTheRestAndStops() {
    SettingIdentify stored;
    stored.setIsOpenMonitor(true);
    stored.setIsCheckAmount(false);
    stored.setType(SettingIdentify::ModeWindow);
    stored.ensureHwndFormData()->setSzClassName(QStringLiteral("TEdit"));
    Fixture::store(stored);
    Fixture::logIn(); // the shared copy from the file
    const QPointer<SettingIdentify> shared = CacheManage::getInstance()->settingIdentify;
    QVERIFY(shared && shared->isOpenMonitor());
    IdentityLogic::getInstance()->startMonitor();
    QVERIFY(IdentityLogic::getInstance()->isPolling());

    auto* page = Fixture::reopen<SettingIdentifyForm>();
    QVERIFY(showsRow(page, "layoutHwnd"));
    Fixture::child<QCheckBox>(page, "cbIsIdentify")->setChecked(false);
    Fixture::child<QCheckBox>(page, "cbIsTips")->setChecked(true);
    AmountSpy amounts;
    Fixture::press(page, Qt::Key_Return);
    QCOMPARE(Fixture::toasts(), QStringList{kSaved});
    const auto saved = Fixture::saved<SettingIdentify>();
    QVERIFY(!saved->isOpenMonitor());
    QVERIFY(!saved->isCheckAmount()); // only the switch is written
    QCOMPARE(saved->type(), int(SettingIdentify::ModeWindow));
    QCOMPARE(saved->hwndFormDataObject()->szClassName(), QStringLiteral("TEdit"));
    QCOMPARE(CacheManage::getInstance()->settingIdentify.data(), shared.data());
    QVERIFY(!shared->isOpenMonitor());
    QVERIFY(!IdentityLogic::getInstance()->isPolling());
    QCOMPARE(amounts.count(), 1);
    QCOMPARE(amounts.first().first().toString(), QString());
}

void TestSettingIdentify::searchedPortIsSelectedAndSaved() {
    auto* page = openInMode(0);
    Fixture::setControls(page, {{"cbComType", 0}});
    Fixture::child<QPushButton>(page, "btnAutoSelectCom")->click();
    QPointer<AutoSearchComDialog> dialog = IdentityLogic::getInstance()->openSearchDialog();
    QVERIFY(dialog);
    dialog->setPortAmount(QStringLiteral("35.00"), QStringLiteral("COM8"));
    dialog->on_btnSave_clicked();
    QCOMPARE(Fixture::child<QComboBox>(page, "cbCom")->currentText(), QStringLiteral("COM8"));
    QCOMPARE(Fixture::toasts(), QStringList{kSaved});
    QCOMPARE(Fixture::saved<SettingIdentify>()->displayDataObject()->name(), QStringLiteral("COM8"));
    QVERIFY(!IdentityLogic::getInstance()->isSearching());

    // A port gone meanwhile: no selection, and the save says so.
    Fixture::forgetToasts();
    page->refreshSelectCom(QStringLiteral("COM9"));
    QCOMPARE(Fixture::child<QComboBox>(page, "cbCom")->currentIndex(), -1);
    QCOMPARE(Fixture::toasts(), QStringList{SettingIdentifyForm::NO_PORT_TEXT});
    QCOMPARE(Fixture::saved<SettingIdentify>()->displayDataObject()->name(), QStringLiteral("COM8"));
}

// Enter presses the save button as a click would: a second one within the guard's second only
// says so.
void TestSettingIdentify::enterGoesThroughTheClickGuard() {
    const UiTimings relaxed = UiTimings::current();
    UiTimings guarded = relaxed;
    guarded.buttonDebounceMs = 200;
    UiTimings::set(guarded);
    auto* page = openInMode(0);
    QTest::qWait(guarded.buttonDebounceMs + 1); // past the earlier tests' clicks
    Fixture::press(page, Qt::Key_Return);
    {
        const HeldDebounce held; // however long the save took
        Fixture::press(page, Qt::Key_Return);
    }
    UiTimings::set(relaxed);
    QStringList expected{Button::tooFastText(), kSaved};
    expected.sort();
    QCOMPARE(Fixture::toasts(), expected);
}

// A choice list clicked open by a person stays on the screen until a choice is clicked in it. The
// form that keeps itself in front of the POS raised itself over its own open list within half a
// second: the list still took the keys, unseen.
void TestSettingIdentify::listOpensWhereItIsClicked() {
    if (!x_server::available())
        QSKIP("needs the X side of a run under Wine (scripts/test-win64)");
    auto* page = openInMode(0);
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QTRY_VERIFY(page->isActiveWindow());
    auto* box = Fixture::child<QComboBox>(page, "cbComType");
    const int before = box->currentIndex();
    QVERIFY(x_server::input(x_server::click(box->mapToGlobal(box->rect().center()))));
    QWidget* list = box->view()->window();
    QVERIFY(QTest::qWaitFor([list] { return list->isVisible() && onScreen(list); }, 10000));
    // Through a few rounds of the form's keeping in front.
    QTest::qWait(3 * UiTimings::current().foregroundMs);
    QVERIFY(list->isVisible());
    QVERIFY(onScreen(list));

    const int other = before == 0 ? 1 : 0;
    const QRect item = box->view()->visualRect(box->model()->index(other, 0));
    QVERIFY(x_server::input(x_server::click(box->view()->viewport()->mapToGlobal(item.center()))));
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(box->currentIndex(), other);
}

QTEST_MAIN(TestSettingIdentify)
#include "tst_settingidentify.moc"
