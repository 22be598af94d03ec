// The main window, the floating amount window with its menu, and a stack of payment notices.
#include "UiShot.h"

#include "model/settings/SettingSystem.h"
#include "service/CacheManage.h"
#include "session/TipsSuspend.h"
#include "session/WindowSuspend.h"
#include "session/WindowsMenu.h"
#include "shell/MainForm.h"
#include "ui/DialogManage.h"

#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>

using uishot::save;

namespace {

// Several top-level windows drawn where they stand relative to each other, on one transparent
// widget, so that one picture shows how they line up.
QWidget* arrangement(const QList<QWidget*>& windows) {
    QRect bounds;
    for (QWidget* window : windows)
        bounds |= window->frameGeometry();
    QPixmap picture(bounds.size());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (QWidget* window : windows)
        painter.drawPixmap(window->pos() - bounds.topLeft(), window->grab());
    painter.end();
    auto* label = new QLabel();
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setWindowFlags(Qt::FramelessWindowHint);
    label->setPixmap(picture);
    label->setFixedSize(bounds.size());
    label->show();
    return label;
}

} // namespace

UISHOT_GROUP(mainwin) {
    bool ok = true;
    {
        MainForm form;
        form.refreshNetwork(true);
        QRadioButton* checkout = form.findChild<QRadioButton*>(QStringLiteral("rbCheckout"));
        const QSignalBlocker quiet(checkout); // no page behind it here
        checkout->setChecked(true);
        form.show();
        ok &= save(&form, folder, QStringLiteral("main-window"));
    }

    auto* system = new SettingSystem();
    system->setSupspendX(300);
    system->setSupspendY(40);
    CacheManage::getInstance()->settingSystem = system;
    WindowSuspend* floating = WindowSuspend::getInstance();
    floating->applySetting();
    floating->setAmount(QStringLiteral("128.5"));
    ok &= save(floating, folder, QStringLiteral("floating-window"));

    WindowsMenu* menu = WindowsMenu::getInstance();
    menu->popupAt(floating->x(), floating->y() + 50);
    QCoreApplication::processEvents();
    ok &= save(menu, folder, QStringLiteral("floating-menu"));
    menu->close();

    TipsSuspend::present(PayTipsText{QStringLiteral("25.00"), QString(), QStringLiteral("05-18 10:21:07"),
                                     QStringLiteral("收银员一"), QStringLiteral("wx_pay")},
                         60);
    TipsSuspend::present(PayTipsText{QStringLiteral("42.50"), QStringLiteral("已优惠7.50"),
                                     QStringLiteral("05-18 10:21:12"), QStringLiteral("收银员一"),
                                     QStringLiteral("member_wallet")},
                         60);
    TipsSuspend::present(PayTipsText{QStringLiteral("9.90"), QString(), QStringLiteral("05-18 10:21:30"),
                                     QStringLiteral("店长"), QStringLiteral("ali_pay")},
                         60);
    QCoreApplication::processEvents();
    QList<QWidget*> stack{floating};
    for (TipsSuspend* tips : TipsSuspend::openTips())
        stack << tips;
    QWidget* picture = arrangement(stack);
    ok &= save(picture, folder, QStringLiteral("pay-tips-stack"));
    delete picture;
    for (TipsSuspend* tips : TipsSuspend::openTips())
        tips->close();
    floating->hide();
    CacheManage::getInstance()->settingSystem = nullptr;
    delete system;
    return ok;
}
