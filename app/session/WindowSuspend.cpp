#include "WindowSuspend.h"

#include "ui_WindowSuspend.h"

#include "CoreLinks.h"
#include "CoreTimings.h"
#include "FloatingPlace.h"
#include "WindowsMenu.h"

#include "model/settings/SettingSystem.h"
#include "service/CacheManage.h"
#include "service/SettingHelper.h"
#include "ui/LazyInstance.h"

#include "MathUtil.h"
#include "PixmapUtil.h"
#include "WindowsApiUtil.h"

#include <QMouseEvent>
#include <QtDebug>

#include <atomic>

namespace {

std::atomic<WindowSuspend*> g_instance{nullptr};

constexpr int kLogoRadius = 20;
constexpr int kMenuBelow = 50;

// Opacity percent as the settings page allows it (1 to 100); anything else is full opacity.
qreal opacityOf(int percent) {
    return (percent >= 1 && percent <= 100) ? percent / 100.0 : 1.0;
}

int naturalWidth(const QWidget* widget) {
    return qMax(widget->minimumWidth(), widget->sizeHint().width());
}

} // namespace

WindowSuspend* WindowSuspend::getInstance() {
    return lazyInstance(g_instance, []() { return new WindowSuspend(); });
}

WindowSuspend* WindowSuspend::existing() {
    return g_instance.load(std::memory_order_acquire);
}

WindowSuspend::WindowSuspend() : QMainWindow(nullptr), ui(new Ui::WindowSuspend) {
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->label->setPixmap(PixmapUtil::radiusPixmap(
        QPixmap(QStringLiteral(":/image/Resources/image/pelto_logo_46.png")), kLogoRadius));
    // No task-bar button, and a click leaves the focus with the POS.
    WindowsApiUtil::hideInTaskbar(this, true);
    connect(&topMostTimer, &QTimer::timeout, this, [this]() { WindowsApiUtil::setTopMost(this); });
    m_moveSettleTimer.setSingleShot(true);
    connect(&m_moveSettleTimer, &QTimer::timeout, this, &WindowSuspend::moveSettled);
}

WindowSuspend::~WindowSuspend() {
    g_instance.store(nullptr, std::memory_order_release);
    delete ui;
}

void WindowSuspend::applySetting() {
    const QPointer<SettingSystem> system = CacheManage::getInstance()->settingSystem;
    const SettingSystem defaults;
    const SettingSystem* setting = system ? system.data() : &defaults;

    m_placing = true;
    QPoint place = FloatingPlace::defaultPosition();
    if (setting->supspendX() >= 0 && setting->supspendY() >= 0)
        place = FloatingPlace::onScreen(QPoint(setting->supspendX(), setting->supspendY()), size());
    move(place);
    m_knownPlace = place;
    setWindowOpacity(opacityOf(setting->opacity()));
    setVisible(setting->isShowSuspend());
    m_placing = false;
}

void WindowSuspend::setAmount(QString amount) {
    ui->lbAmount->setText(MathUtil::toDecimalString(amount, 2));
    ui->lbAmount->adjustSize();
    ui->lbAmount->setFixedHeight(height());
    // The logo and the line keep their natural widths (also before the first layout).
    setFixedSize(naturalWidth(ui->label) + ui->lbAmount->width() + naturalWidth(ui->line), height());
}

void WindowSuspend::closeWindow() {
    if (WindowSuspend* window = existing())
        window->close();
    WindowsMenu::closeMenu();
}

void WindowSuspend::savePlace() {
    m_moveSettleTimer.stop();
    m_knownPlace = pos();
    const QPointer<SettingSystem> system = CacheManage::getInstance()->settingSystem;
    if (!system) {
        qInfo("floating window: no system settings loaded, place not saved");
        return;
    }
    system->setSupspendX(x());
    system->setSupspendY(y());
    if (!SettingHelper::save(system))
        qCritical("floating window: the place could not be saved to config.ini");
}

void WindowSuspend::moveSettled() {
    if (pos() != m_knownPlace)
        savePlace();
}

void WindowSuspend::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        isPressed = true;
        pressedAt = event->globalPos();
    } else if (event->button() == Qt::RightButton) {
        WindowsMenu::getInstance()->popupAt(x(), y() + kMenuBelow);
    }
    QMainWindow::mousePressEvent(event);
}

void WindowSuspend::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        isPressed = false;
        savePlace();
    }
    QMainWindow::mouseReleaseEvent(event);
}

void WindowSuspend::mouseDoubleClickEvent(QMouseEvent* event) {
    CoreLinks::instance().showCheckout();
    QMainWindow::mouseDoubleClickEvent(event);
}

void WindowSuspend::mouseMoveEvent(QMouseEvent* event) {
    // The window system moves the window from here on; it may keep the button release.
    if (isPressed && (event->buttons() & Qt::LeftButton) &&
        WindowsApiUtil::startsDrag(pressedAt, event->globalPos()) && WindowsApiUtil::DrogForm(this))
        isPressed = false;
    QMainWindow::mouseMoveEvent(event);
}

void WindowSuspend::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!m_placing && isVisible())
        m_moveSettleTimer.start(CoreTimings::current().floatingMoveSettleMs);
}

void WindowSuspend::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    topMostTimer.start(CoreTimings::current().floatingTopMostMs);
}

void WindowSuspend::hideEvent(QHideEvent* event) {
    topMostTimer.stop();
    if (m_moveSettleTimer.isActive())
        moveSettled();
    QMainWindow::hideEvent(event);
}
