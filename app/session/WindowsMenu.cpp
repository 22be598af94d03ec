#include "WindowsMenu.h"

#include "ui_WindowsMenu.h"

#include "CoreLinks.h"

#include "ui/BaseForm.h"
#include "ui/KvUiManage.h"
#include "ui/LazyInstance.h"

#include "VirtualKey.h"
#include "WindowsApiUtil.h"

#include <QCloseEvent>
#include <QKeyEvent>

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
    if (menu && menu->isVisible())
        menu->close();
}

WindowsMenu::WindowsMenu() : QMainWindow(nullptr), ui(new Ui::WindowsMenu) {
    ui->setupUi(this);
    // A pop-up: Qt closes it on a click outside and gives it the keys while it is open, without
    // the window system activating it.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    WindowsApiUtil::hideInTaskbar(this, true);
    installEventFilter(this);
}

WindowsMenu::~WindowsMenu() {
    g_instance.store(nullptr, std::memory_order_release);
    delete ui;
}

void WindowsMenu::popupAt(int x, int y) {
    if (x != 0 || y != 0)
        move(x, y);
    show();
    if (BaseForm* form = qobject_cast<BaseForm*>(KvUiManage::getInstance()->currentForm.data()))
        form->foregroundTimer.stop();
}

void WindowsMenu::on_btnCheckout_clicked() {
    close();
    links().showCheckout();
}

void WindowsMenu::on_btnTrade_clicked() {
    close();
    links().showTradeList();
}

void WindowsMenu::on_btnSettle_clicked() {
    close();
    links().showSettle();
}

void WindowsMenu::on_btnHandover_clicked() {
    close();
    links().showHandover();
}

void WindowsMenu::on_btnSetting_clicked() {
    close();
    links().showSettings();
}

void WindowsMenu::on_btnLogout_clicked() {
    links().logout(false);
}

void WindowsMenu::on_btnExit_clicked() {
    links().exitApp(false);
}

bool WindowsMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::WindowDeactivate)
        close();
    return QMainWindow::eventFilter(watched, event);
}

void WindowsMenu::keyPressEvent(QKeyEvent* event) {
    if (VirtualKey::fromKeyEvent(event) == kEsc) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void WindowsMenu::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    QWidget* form = KvUiManage::getInstance()->currentForm.data();
    if (form && form->isVisible())
        WindowsApiUtil::setForegroundWindow(form);
}
