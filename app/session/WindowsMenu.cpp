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
    if (!menu)
        return;
    menu->m_opening.stop();
    if (menu->isVisible())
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
    qApp->installEventFilter(this);
    m_opening.setSingleShot(true);
}

WindowsMenu::~WindowsMenu() {
    g_instance.store(nullptr, std::memory_order_release);
    delete ui;
}

void WindowsMenu::popupAt(int x, int y) {
    if (x != 0 || y != 0)
        move(x, y);
    m_opening.start(CoreTimings::current().menuOpeningMs);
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
    if (watched == qApp && event->type() == QEvent::ApplicationDeactivate)
        reopenAfterLostActivation();
    if (watched == this && event->type() == QEvent::WindowDeactivate)
        close();
    return QMainWindow::eventFilter(watched, event);
}

void WindowsMenu::reopenAfterLostActivation() {
    // Qt closes its pop-ups when the application loses its activation, before this is called.
    // A parentless pop-up shown while none of the program's windows has the focus is activated by
    // Qt itself. Under Wine, activating a window the X window manager does not manage yet (the
    // menu's new native window at its first show) makes Wine hand it to the manager, mapping it
    // again, and the manager gives the focus back to the window that had it: the menu was closed
    // before it ever appeared. It opens again, once, a window the manager knows from then on.
    if (!m_opening.isActive() || isVisible())
        return;
    m_opening.stop();
    QTimer::singleShot(0, this, [this]() {
        if (!isVisible())
            show();
    });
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
