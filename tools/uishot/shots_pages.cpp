// The amount-capture settings page in its three modes (the serial mode with two ports, the window
// mode after a POS control was picked, the screen mode with a cut image and its amount) and the
// hot-key settings page after "一键生成".
//
// The window mode's pick reads a stand-in POS control from an in-memory desktop, installed here
// for the rest of the run (no later picture reads other programs' windows).

#include "UiShot.h"

#include "AppPaths.h"
#include "DigitStrip.h"
#include "capture/WindowPicker.h"
#include "model/LoginResult.h"
#include "ocr/OpencvCore.h"
#include "service/CacheManage.h"
#include "settings/SettingIdentifyForm.h"
#include "settings/SettingShortCutForm.h"

#include "platform/fake/FakeDesktop.h"
#include "ports/DeviceUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using uishot::save;

namespace {

digitstrip::Style amountStyle() {
    digitstrip::Style style;
    style.pixelSize = 30;
    return style;
}

std::unique_ptr<SettingIdentifyForm> capturePage(int mode) {
    auto page = std::make_unique<SettingIdentifyForm>();
    page->show();
    page->findChild<QCheckBox*>(QStringLiteral("cbIsIdentify"))->setChecked(true);
    page->findChild<QComboBox*>(QStringLiteral("cbIdentifyType"))->setCurrentIndex(mode);
    return page;
}

} // namespace

UISHOT_GROUP(pages) {
    QTemporaryDir programDir;
    AppPaths::setBaseDir(programDir.path());
    auto* login = new LoginResult();
    login->setShopInfo({{QStringLiteral("shopName"), QStringLiteral("佩尔托演示店（中山路店）")}});
    CacheManage::getInstance()->replaceLoginResult(login);
    DeviceUtil::setExtraSerialPorts({QStringLiteral("COM3"), QStringLiteral("COM4")});
    bool ok = true;

    {
        auto page = capturePage(0);
        page->findChild<QComboBox*>(QStringLiteral("cbComType"))->setCurrentIndex(2);
        page->findChild<QComboBox*>(QStringLiteral("cbTranspondCom"))->setCurrentText(QStringLiteral("COM4"));
        ok &= save(page.get(), folder, QStringLiteral("capture-settings-serial"));
    }
    {
        auto desktop = std::make_unique<platform::FakeDesktop>();
        platform::FakeWindow pos;
        pos.className = "TFormMain";
        pos.text = "收银台";
        pos.right = 800;
        pos.bottom = 600;
        const platform::WindowHandle top = desktop->addWindow(pos);
        platform::FakeWindow due;
        due.parent = top;
        due.className = "TEdit";
        due.text = "35.80";
        due.right = 120;
        due.bottom = 24;
        const platform::WindowHandle field = desktop->addWindow(due);
        platform::installDesktop(std::move(desktop));
        auto page = capturePage(1);
        emit page->findChild<WindowPicker*>()->picked(WId(field));
        ok &= save(page.get(), folder, QStringLiteral("capture-settings-window"));
    }
    {
        const QString templates = programDir.filePath(QStringLiteral("template"));
        ok &= digitstrip::writeTemplates(templates, amountStyle(), QStringLiteral("s"),
                                         QStringLiteral("0123456789.￥元"));
        OpencvCore::getInstance()->reloadTemplates();
        auto page = capturePage(2);
        page->findChild<QComboBox*>(QStringLiteral("cbCaptureType"))->setCurrentIndex(1);
        const QImage cut = digitstrip::render(QStringLiteral("￥35.80"), amountStyle());
        page->cut_pixmap(QPixmap::fromImage(cut), QRect(QPoint(520, 460), cut.size()));
        ok &= save(page.get(), folder, QStringLiteral("capture-settings-ocr"));
    }
    {
        auto page = std::make_unique<SettingShortCutForm>();
        page->show();
        page->findChild<QPushButton*>(QStringLiteral("btnSetDefault"))->click();
        ok &= save(page.get(), folder, QStringLiteral("hotkey-settings"));
    }
    DeviceUtil::setExtraSerialPorts({});
    return ok;
}
