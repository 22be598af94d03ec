// Amount capture on this machine's own platform backends (no fakes): what Linux cannot do is
// refused the way a failed start is, never with a crash or a stuck cursor.
#include "CaptureTestSupport.h"
#include "capture/IdentityLogic.h"
#include "capture/WindowPicker.h"
#include "model/settings/SettingIdentify.h"
#include "service/CacheManage.h"
#include "window/HwndHelper.h"

#include <QtTest>

using capturetest::AmountSpy;
using capturetest::shownTexts;

class TestCaptureNative : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        IdentityLogic::getInstance()->stopMonitor();
        KvUiManage::getInstance()->currentForm = nullptr;
        capturetest::closeShownTexts();
    }

    void foreignWindowsAreUnavailable() {
        QPoint point(10, 20);
        QVERIFY(!HwndHelper::clientToScreen(WId(0x10), point));
        QVERIFY(!HwndHelper::screenToClient(WId(0x10), point));
        QCOMPARE(point, QPoint(10, 20));
        QVERIFY(!HwndHelper::setPickCursor(true));
        QVERIFY(!HwndHelper::setPickCursor(false));
    }

    void windowPickIsRefused() {
        QWidget form;
        form.show();
        KvUiManage::getInstance()->currentForm = &form;
        WindowPicker picker;
        QVERIFY(!picker.start());
        QVERIFY(form.isVisible());
        QCOMPARE(shownTexts(), QStringList{WindowPicker::failedText()});
    }

    void windowTextAndFixedAreaReadNothing() {
        SettingIdentify setting;
        setting.setIsOpenMonitor(true);
        setting.setType(1);
        HwndFormData* record = setting.ensureHwndFormData();
        record->setSzPClasName(QStringLiteral("TFormMain"));
        record->setSzClassName(QStringLiteral("TEdit"));
        CacheManage::getInstance()->settingIdentify = &setting;
        AmountSpy spy;
        IdentityLogic::getInstance()->startMonitor();
        IdentityLogic::getInstance()->identifyTick();
        QCOMPARE(spy.take(), (QStringList{QString(), QString()}));

        setting.setType(2);
        CaptureData* area = setting.ensureCaptureData();
        area->setWidth(100);
        area->setHeight(40);
        area->setIsFixedPoint(true);
        area->setSzPClasName(QStringLiteral("TFormMain"));
        QCOMPARE(IdentityLogic::captureArea(*area), QRect());
        IdentityLogic::getInstance()->startMonitor();
        IdentityLogic::getInstance()->identifyTick();
        QCOMPARE(spy.take(), (QStringList{QString(), QString()}));
        QCOMPARE(shownTexts(), QStringList());
    }
};

QTEST_MAIN(TestCaptureNative)
#include "tst_capture_native.moc"
