#include "WindowsMenu.h"

#include "ui_WindowsMenu.h"

#include "CoreLinks.h"
#include "CoreTimings.h"

#include "ui/BaseForm.h"
#include "ui/KvUiManage.h"
#include "ui/LazyInstance.h"

#include "VirtualKey.h"
#include "WindowsApiUtil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <atomic>

namespace {

std::atomic<WindowsMenu*> g_instance{nullptr};

constexpr int kEsc = 27;

CoreLinks& links() {
    return CoreLinks::instance();
}

} // namespace

WindowsMenu* WindowsMenu::getInstance() {
    return lazyInstance(g_instance, []() { return new WindowsMenu(); });
}

void WindowsMenu::closeMenu() {
    WindowsMenu* menu = g_instance.load(std::memory_order_acquire);
    if (menu)
        menu->closeByCashier();
}

WindowsMenu::WindowsMenu() : QMainWindow(nullptr), ui(new Ui::WindowsMenu) {
    ui->setupUi(this);
    // A pop-up: Qt closes it on a click outside and gives it the keys while it is open, without
    // the window system activating it.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    WindowsApiUtil::hideInTaskbar(this, true);
    installEventFilter(this);
    qApp->installEventFilter(this);
    m_opening.setSingleShot(true);
    m_closedWhileOpening.setSingleShot(true);
    m_closedWhileOpening.setInterval(0);
    connect(&m_closedWhileOpening, &QTimer::timeout, this, [this]() {
        // Not the loss of activation (a close by the window system, say): closed for good.
        m_opening.stop();
        handKeysBack();
    });
    m_reopen.setSingleShot(true);
    m_reopen.setInterval(0);
    connect(&m_reopen, &QTimer::timeout, this, [this]() {
        if (!isVisible())
            show();
    });
}

WindowsMenu::~WindowsMenu() {
    g_instance.store(nullptr, std::memory_order_release);
    delete ui;
}

void WindowsMenu::popupAt(int x, int y) {
    if (x != 0 || y != 0)
        move(x, y);
    endOpening();
    m_opening.start(CoreTimings::current().menuOpeningMs);
    show();
    if (BaseForm* form = qobject_cast<BaseForm*>(KvUiManage::getInstance()->currentForm.data()))
        form->foregroundTimer.stop();
}

void WindowsMenu::on_btnCheckout_clicked() {
    closeByCashier();
    links().showCheckout();
}

void WindowsMenu::on_btnTrade_clicked() {
    closeByCashier();
    links().showTradeList();
}

void WindowsMenu::on_btnSettle_clicked() {
    closeByCashier();
    links().showSettle();
}

void WindowsMenu::on_btnHandover_clicked() {
    closeByCashier();
    links().showHandover();
}

void WindowsMenu::on_btnSetting_clicked() {
    closeByCashier();
    links().showSettings();
}

void WindowsMenu::on_btnLogout_clicked() {
    endOpening();
    links().logout(false);
}

void WindowsMenu::on_btnExit_clicked() {
    endOpening();
    links().exitApp(false);
}

void WindowsMenu::endOpening() {
    m_opening.stop();
    m_closedWhileOpening.stop();
    m_reopen.stop();
}

void WindowsMenu::closeByCashier() {
    endOpening();
    if (isVisible())
        close();
}

void WindowsMenu::handKeysBack() {
    QWidget* form = KvUiManage::getInstance()->currentForm.data();
    if (form && form->isVisible())
        WindowsApiUtil::setForegroundWindow(form);
}

bool WindowsMenu::eventFilter(QObject* watched, QEvent* event) {
    // QApplication closes its pop-ups on the loss of activation before the filters see it.
    if (event->type() == QEvent::ApplicationDeactivate && watched == qApp &&
        m_closedWhileOpening.isActive()) {
        m_closedWhileOpening.stop();
        m_reopen.start();
    }
    if (event->type() == QEvent::WindowDeactivate && watched == this && isVisible())
        close();
    return QMainWindow::eventFilter(watched, event);
}

void WindowsMenu::keyPressEvent(QKeyEvent* event) {
    if (VirtualKey::fromKeyEvent(event) == kEsc) {
        closeByCashier();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void WindowsMenu::mousePressEvent(QMouseEvent* event) {
    // A press outside: Qt's pop-up handling closes the menu (QWidget::mousePressEvent).
    if (!rect().contains(event->pos()))
        endOpening();
    QMainWindow::mousePressEvent(event);
}

void WindowsMenu::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (m_opening.isActive())
        m_closedWhileOpening.start();
    else
        handKeysBack();
}
