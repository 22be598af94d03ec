// The settings window with a drawn shop logo, and the checkout, scan, system and print pages as
// they first open (the print page with a network and with a serial printer chosen).

#include "UiShot.h"

#include "AppPaths.h"
#include "model/LoginResult.h"
#include "service/CacheManage.h"
#include "settings/SettingCheckoutForm.h"
#include "settings/SettingForm.h"
#include "settings/SettingPrintForm.h"
#include "settings/SettingScanForm.h"
#include "settings/SettingSystemForm.h"

#include "ports/DeviceUtil.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <memory>

using uishot::save;

namespace {

// A stand-in shop logo: a green square with a white leaf.
QPixmap drawnLogo() {
    QPixmap logo(120, 120);
    logo.fill(QColor(0x3A, 0x9E, 0x5C));
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath leaf;
    leaf.moveTo(34, 92);
    leaf.cubicTo(30, 40, 70, 24, 94, 26);
    leaf.cubicTo(96, 60, 76, 96, 34, 92);
    p.drawPath(leaf);
    return logo;
}

void logIn() {
    auto* login = new LoginResult();
    login->setShopInfo({{QStringLiteral("shopName"), QStringLiteral("佩尔托演示店（中山路店）")}});
    login->setUserInfo({{QStringLiteral("realname"), QStringLiteral("张晓明")}});
    login->setAgentInfo({{QStringLiteral("cashStatus"), 1}});
    CacheManage::getInstance()->replaceLoginResult(login);
}

template <class Page> bool shoot(const QDir& folder, const QString& name) {
    std::unique_ptr<Page> page = std::make_unique<Page>();
    page->show();
    return save(page.get(), folder, name);
}

} // namespace

UISHOT_GROUP(settings) {
    QTemporaryDir programDir;
    AppPaths::setBaseDir(programDir.path());
    logIn();
    bool ok = true;

    {
        SettingForm hub;
        hub.show();
        QCoreApplication::processEvents(); // the logo download of an empty address ends at once
        hub.setLogo(drawnLogo());
        ok &= save(&hub, folder, QStringLiteral("settings-window"));
    }
    ok &= shoot<SettingCheckoutForm>(folder, QStringLiteral("settings-checkout"));
    ok &= shoot<SettingScanForm>(folder, QStringLiteral("settings-scan"));
    ok &= shoot<SettingSystemForm>(folder, QStringLiteral("settings-system"));
    {
        SettingPrintForm print;
        print.show();
        print.findChild<QComboBox*>(QStringLiteral("cbPrinterType"))->setCurrentIndex(1);
        print.findChild<QLineEdit*>(QStringLiteral("etIp"))->setText(QStringLiteral("192.168.1.100"));
        ok &= save(&print, folder, QStringLiteral("settings-print-network"));
    }
    {
        DeviceUtil::setExtraSerialPorts({QStringLiteral("COM1"), QStringLiteral("COM3")});
        SettingPrintForm print;
        print.show();
        print.findChild<QComboBox*>(QStringLiteral("cbPrinterType"))->setCurrentIndex(3);
        ok &= save(&print, folder, QStringLiteral("settings-print-serial"));
        DeviceUtil::setExtraSerialPorts({});
    }

    CacheManage::getInstance()->closeAll();
    AppPaths::setBaseDir(QString());
    return ok;
}
