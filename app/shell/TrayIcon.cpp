#include "TrayIcon.h"

#include "service/CacheManage.h"
#include "session/CoreLinks.h"
#include "session/WindowsMenu.h"
#include "ui/KvUiManage.h"

#include <QCursor>
#include <QIcon>

namespace {
// The menu opens this far above the cursor (the tray sits at the bottom of the screen).
constexpr int kMenuAbove = 130;
} // namespace

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {
    m_trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/image/Resources/image/pelto_ico_32.ico")), this);
    m_trayIcon->setToolTip(QStringLiteral("PeltoDesk"));
    m_trayIcon->setVisible(true);
    connect(KvUiManage::getInstance(), &KvUiManage::refresh_tray_icon, this, &TrayIcon::refreshTrayIcon);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &TrayIcon::icon_clicked);
}

void TrayIcon::icon_clicked(QSystemTrayIcon::ActivationReason reason) {
    if (!CacheManage::getInstance()->loginResult)
        return;
    switch (reason) {
    case QSystemTrayIcon::Context: {
        const QPoint cursor = QCursor::pos();
        WindowsMenu::getInstance()->popupAt(cursor.x(), cursor.y() - kMenuAbove);
        break;
    }
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
        CoreLinks::instance().showCheckout();
        break;
    default:
        break;
    }
}

void TrayIcon::refreshTrayIcon(int state) {
    if (!m_trayIcon)
        return;
    switch (state) {
    case 0:
        m_trayIcon->hide();
        break;
    case 1:
        m_trayIcon->show();
        break;
    case -1:
        delete m_trayIcon.data();
        break;
    default:
        break;
    }
}
